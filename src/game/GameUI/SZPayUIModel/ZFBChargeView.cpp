/*
 * Offers a single pay button that asks the payment server for a page and passes the answer to the
 * host. The button callback sends 30005 through gate_, and cmdHandle opens the page once the gate
 * recognises the answer. The layer listens for replies between onEnter and onExit.
 */
#include "game/GameUI/SZPayUIModel/ZFBChargeView.h"

#include "CCKit/CCButton.h"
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

constexpr int kPageReply = 30005;

}  // namespace

ZFBChargeView* ZFBChargeView::create(SZPayUIModel* window) {
    return createWithInit(new ZFBChargeView(window), [](ZFBChargeView* v) { return v->init(); });
}

bool ZFBChargeView::init() {
    if (!Layer::init()) return false;
    // The header takes its price and value now, and this tab is built once, so the product has to
    // be set on the window before the tab is first shown.
    if (window_) window_->addHeader(this);
    addLabel(this, CCLocalizedString("PAY_SURE"), "Arial", 14, kBlack, {Point(240, 140), {0.5f, 0.5f}, 1});
    if (CCButton* pay = textButton(this, sel(&ZFBChargeView::payCallBack),
                                   CCLocalizedString(CCLocalizedString("IMMEDIATELY")), "20311", "20312")) {
        pay->setPosition(240, 60);
        addChild(pay, 2);
    }
    return true;
}

void ZFBChargeView::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void ZFBChargeView::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ZFBChargeView::payCallBack(Object*) {
    // A second press while an answer is due does nothing.
    if (!window_ || gate_.waiting()) return;
    // The copies outlive the send, which works with pointers into them.
    const std::string name = window_->getShopName(), id = window_->getShopID(), price = window_->getShopPrice();
    const int16_t kind = window_->payKind();
    gate_.send([&] { GameAction::Instance()->Action30005(name.c_str(), id.c_str(), price.c_str(), kind); });
}

void ZFBChargeView::cmdHandle(ByteArray* reply) {
    // The tests run left to right, so the gate hears nothing but 30005 replies here.
    if (!reply || reply->cmd != kPageReply || gate_.hear(reply) != ReplyGate::kOwnAnswer) return;
    ReplyReader r(reply);
    const std::string page = r.text();
    // A reply cut short or with an empty page text opens nothing.
    if (!r.cut() && !page.empty()) openTopUp(page.c_str());
}
