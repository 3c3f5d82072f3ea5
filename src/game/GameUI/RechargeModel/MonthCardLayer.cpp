/*
 * Draws the month cards on sale beside the gift panel and leads a chosen card through its payment.
 * Showing the tab asks for the state with 1102, and the reply rebuilds the whole layer. Pressing a
 * card or its buy button captures the card in payment_ and orders with 30010; the order's reply
 * asks for the token, and the token's reply goes back to payment_. The reply gate and payment_
 * carry the state between these steps, so the order of capture, order and token must be kept.
 */
#include "game/GameUI/RechargeModel/MonthCardLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/VipLevelData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

// The three replies that cmdHandle takes: the state redraws the tab, the order leads to the token
// request, and the token is handed to payment_.
constexpr int kVipState = 1102;
constexpr int kToken = 20008;
constexpr int kOrder = 30010;

}  // namespace

MonthCardLayer* MonthCardLayer::create(TabModelLayer* window) {
    return createWithInit(new MonthCardLayer(window), [](MonthCardLayer* l) { return l->init(); });
}

bool MonthCardLayer::init() { return Layer::init(); }

void MonthCardLayer::setVisible(bool visible) {
    Layer::setVisible(visible);
    // Hiding stops the scheduled selectors of this layer; nothing here starts them again when it
    // is shown.
    if (!visible) unscheduleAllSelectors();
}

void MonthCardLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void MonthCardLayer::onExit() {
    LeaveNetCommand();
    preview_.close();
    Layer::onExit();
}

bool MonthCardLayer::shown() const { return TabModelLayer::isShownOnTop(this); }

void MonthCardLayer::tabShown(TabModelLayer*, int) { initMonthCard(); }

// Forgetting the captured card first means that an order reply arriving afterwards finds nothing
// to pay for and goes no further.
void MonthCardLayer::initMonthCard() {
    payment_.forget();
    gate_.send([] { GameAction::Instance()->ActionRequest(kVipState); });
}

void MonthCardLayer::tabModalLayerCloseBack() { initMonthCard(); }

// A package counts as offered when it has the shop id from the VIP table and byte1 is 1. The count
// is then capped and not set to one, so three cards become one but an empty list stays at 0.
int MonthCardLayer::cardCount() {
    const VipLevelData* vip = VipLevelData::instance();
    const int cards = static_cast<int>(vip->monthCards.size());
    const int32_t shop = RmsVipDescData::instance()->int1;
    const bool offered = std::any_of(vip->packages.begin(), vip->packages.end(), [shop](const DispRechargeInfo& d) {
        return d.int1 == shop && d.byte1 == 1;
    });
    return offered ? std::min(cards, 1) : cards;
}

// Rebuilds everything from the data. The preview is closed and gifts_ cleared because removing the
// children takes the old gift grid away, and a kept pointer would dangle.
void MonthCardLayer::loadMonthCard() {
    unscheduleAllSelectors();
    preview_.close();
    removeAllChildren();
    gifts_ = nullptr;
    const float w = Director::instance()->getWinSize().width;
    recharge_parts::addVipHeader(this, captionButton(this, sel(&MonthCardLayer::rechargeCallBack), "VOUCHER", "3205", "3205"));
    addBox(this, "1010", Size(w - 2, 230), {Point(1, 1), {0, 0}});

    const VipLevelData* vip = VipLevelData::instance();
    const RmsVipDescData* table = RmsVipDescData::instance();
    const int count = cardCount();
    // A single card gets a wider margin and starts at x 150 + 80 = 230. Several start at 160 and
    // follow at the card's width plus 10, so cards 150 wide stand at 160 and 320.
    const float margin = count == 1 ? 80 : 10;
    for (int i = 0; i < count; ++i) {
        const int32_t id = vip->monthCards[static_cast<size_t>(i)].cardId;
        const RmsMonthCardInfo* card = table->getRmsMonthCardInfo(id);
        Sprite* face = card ? picture("w_5104") : nullptr;
        if (!face) continue;  // later cards keep their places
        const Size fs = face->getContentSize();
        face->setAnchorPoint(Point(0, 0.5f));
        face->setPosition(150 + margin + i * (fs.width + 10), 125);
        addChild(face, 2);
        // Both the card's face and its buy button carry the card id as tag, which is how order
        // learns the card from its sender.
        if (CCButton* area = tagged(touchArea(this, sel(&MonthCardLayer::clickCallBack), fs), id)) {
            area->setPosition(fs.width / 2, fs.height / 2);
            face->addChild(area);
        }
        // Only the first two cards have a heading picture of their own.
        if (i < 2) addPicture(face, i == 0 ? "w_5102" : "w_5101", {Point(fs.width / 2, fs.height - 15), {0.5f, 1}, 1});
        if (!card->text1.empty())
            addLabel(face, card->text1, "Arial", 12, kWhite, {Point(fs.width / 2, fs.height / 2), {0.5f, 0.5f}, 2},
                     fs.width - 8, gl::TextHAlign::Center);
        if (CCButton* buy = tagged(captionButton(this, sel(&MonthCardLayer::buyCallBack), "BUY", "20321", "20322", "20309"), id)) {
            buy->setPosition(fs.width / 2, 8 + buy->getContentSize().height / 2);
            face->addChild(buy, 3);
        }
    }
    addBox(this, "1009", Size(w - 154, 180), {Point(150, 45), {0, 0}});
    addPicture(this, "w_5103", {Point(154, 215), {0, 1}, 1});
    addBox(this, "8061", Size(w - 158, 36), {Point(154, 7), {0, 0}});
    if (!table->text1.empty())
        addLabel(this, table->text1, "Arial", 12, kWhite, {Point(154 + 8, 7 + 18), {0, 0.5f}, 1}, w - 158 - 16);
    gifts_ = recharge_parts::addGiftPanel(this, this);
}

// The gift grid is the tab's only grid (and builds before it is known as gifts_).
void MonthCardLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) { recharge_parts::loadGiftCell(cell, index); }

// A preview that is already open is left alone, so only one is shown at a time; scrolling the grid
// closes it.
void MonthCardLayer::gridScrollBegin(GridScrollLayer* grid) {
    if (grid && !preview_.isOpen()) preview_.open(grid->getSelectIndex());
}

void MonthCardLayer::gridScrollMove(GridScrollLayer*) { preview_.close(); }

void MonthCardLayer::order(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    // While an answer is outstanding another press is ignored, so the captured card cannot be
    // swapped under a running order.
    if (!node || gate_.waiting()) return;
    clicked_ = node->getTag();
    // The card as it is now: a later table or list does not change what is paid.
    const RmsMonthCardInfo* card = RmsVipDescData::instance()->getRmsMonthCardInfo(clicked_);
    // Both branches replace what an earlier order captured, so a card missing from the table can
    // never lead to paying for the former one.
    if (card) payment_.capture(recharge_parts::StorePayment::kTypeMonthCard, card->cardId, card->price);
    else payment_.forget();
    // The order request takes no card; until the token is asked for, the choice is held in
    // payment_ alone.
    gate_.send([] { GameAction::Instance()->Action30010(); });
}

void MonthCardLayer::clickCallBack(Object* sender) { order(sender); }

void MonthCardLayer::buyCallBack(Object* sender) { order(sender); }

void MonthCardLayer::rechargeCallBack(Object*) {
    if (window_) window_->setCurTabIndex(0);
}

void MonthCardLayer::cmdHandle(ByteArray* reply) {
    if (!reply || (reply->cmd != kVipState && reply->cmd != kToken && reply->cmd != kOrder)) return;
    // The gate hears the reply before the visibility test, so it learns of an answer even when the
    // tab is hidden and the reply is then dropped.
    if (!gate_.hear(reply) || !shown()) return;
    RetainGuard<MonthCardLayer> keep(this);
    if (reply->cmd == kVipState) {
        loadMonthCard();
    } else if (reply->cmd == kOrder) {
        ReplyReader(reply).text();  // the order's text is not used
        // An unknown card ends the road here.
        if (payment_.captured()) payment_.askToken(gate_);
    } else {
        payment_.tokenReply(reply);
    }
}

void MonthCardLayer::notifyResponseState(ByteArray* reply) {
    // The payment is told only of failures that the gate recognises as concerning this layer.
    if (gate_.failed(reply)) payment_.failed();
}

// The recharge window's month-card tab.
engine::Node* makeMonthCardTab(TabModelLayer* window, int) {
    // The layer is attached to the window here; without a window it is returned unattached.
    MonthCardLayer* layer = MonthCardLayer::create(window);
    if (layer && window) window->addChild(layer, 0);
    return layer;
}
