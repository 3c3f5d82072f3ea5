/*
 * Runs card payment and card unbinding for two window tabs that share one layer. Each time a card
 * tab is shown the window calls initCreditCard, which rebuilds the children and asks for the
 * binding state. Requests go out through gate_, and cmdHandle acts on a reply when the gate calls
 * it this layer's own answer. Because the query and the unbinding both come back as 30007, mode_
 * decides how such a reply is read.
 */
#include "game/GameUI/SZPayUIModel/CreditCardLayer.h"

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/HostCalls.h"
#include "game/GameUI/SZPayUIModel/SZPayUIModel.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kCardPayReply = 30006;
constexpr int kBindingReply = 30007;
constexpr ccColor3B kUnbindTitle{243, 239, 131};

}  // namespace

CreditCardLayer* CreditCardLayer::create(SZPayUIModel* window) {
    return createWithInit(new CreditCardLayer(window), [](CreditCardLayer* l) { return l->init(); });
}

bool CreditCardLayer::init() { return Layer::init(); }

void CreditCardLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void CreditCardLayer::onExit() {
    // Stops listening before the base class takes the layer off the stage, the reverse of the
    // order in onEnter.
    LeaveNetCommand();
    Layer::onExit();
}

void CreditCardLayer::initCreditCard(int kind) {
    kind_ = kind;
    mode_ = kModeQuery;
    gate_.send([] { GameAction::Instance()->Action30007(1, 1); });
    removeAllChildren();
    // The old button went with the other children, so the pointer is cleared before a reply or a
    // failed creation could leave it dangling.
    unbind_ = nullptr;
    if (window_) window_->addHeader(this);
    addLabel(this, CCLocalizedString(kind == kDebit ? "DEBIT_CARD_BANK" : "CREDIT_CARD_BANK"), "Arial", 14, kBlack,
             {Point(30, 180), {0, 0.5f}, 1});
    addLabel(this, CCLocalizedString(kind == kDebit ? "DEBIT_CARD_HINT" : "CREDIT_CARD_HINT"), "Arial", 12, kBrown,
             {Point(30, 140), {0, 0.5f}, 1}, 420);
    if (CCButton* pay = captionButton(this, sel(&CreditCardLayer::payCreditCard), "IMMEDIATELY", "20311", "20312")) {
        pay->setPosition(160, 50);
        addChild(pay, 2);
    }
    unbind_ = captionButton(this, sel(&CreditCardLayer::unbudlingCard), "CARD_UNBUDLING", "20311", "20312");
    if (unbind_) {
        if (auto* title = dynamic_cast<LabelTTF*>(unbind_->getChildByTag(CCButton::kTagTitle))) title->setColor(kUnbindTitle);
        unbind_->setPosition(320, 50);
        // Hidden until the binding query answers with code 1.
        unbind_->setVisible(false);
        addChild(unbind_, 2);
    }
}

void CreditCardLayer::payCreditCard(Object*) {
    if (!window_) return;
    // Local copies keep the strings alive while the request uses their c_str() pointers.
    const std::string id = window_->getShopID(), name = window_->getShopName(), desc = window_->getShopDesc();
    // The price text is read as a whole number and sent in hundredths: "30" becomes 3000.
    const int amount = std::atoi(window_->getShopPrice().c_str()) * 100;
    const int16_t kind = window_->payKind();
    const std::string mac = GetMacAddress();
    gate_.send([&] {
        GameAction::Instance()->Action30006(id.c_str(), name.c_str(), desc.c_str(), amount, kind, mac.c_str(),
                                            mac.c_str(), 1);
    });
}

void CreditCardLayer::unbudlingCard(Object*) {
    mode_ = kModeUnbind;
    gate_.send([] { GameAction::Instance()->Action30007(2, 1); });
}

void CreditCardLayer::cmdHandle(ByteArray* reply) {
    // Other commands are turned away before the gate hears them.
    if (!reply || (reply->cmd != kCardPayReply && reply->cmd != kBindingReply)) return;
    if (gate_.hear(reply) != ReplyGate::kOwnAnswer) return;
    ReplyReader r(reply);
    const int16_t code = r.i16();
    // Both replies start with a code and a text, so these are read before the command is told
    // apart.
    const std::string first = r.text();
    if (reply->cmd == kCardPayReply) {
        const std::string second = r.text();
        if (r.cut()) return;
        // Code 1 carries a message to show; with another code the two texts are handed to the host
        // to open.
        if (code == 1) toast(first);
        else openURL(first.c_str(), second.c_str());
        return;
    }
    if (r.cut()) return;
    // A query answer changes nothing but the button, and shows no message.
    if (mode_ == kModeQuery) {
        if (code == 1 && unbind_) unbind_->setVisible(true);
        return;
    }
    // After a successful unbinding there is nothing left to unbind, so the button goes; the
    // server's text is shown either way.
    if (code == 1 && unbind_) unbind_->setVisible(false);
    toast(first);
}
