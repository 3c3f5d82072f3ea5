/*
 * Draws the spirit shop from SpiritShopData and handles its list (3701), purchase (3702) and
 * renewal (3703). Each 3701 answer goes through loadGridScroll, which redraws the goods,
 * countdown, renewal price and spirit balance together. Purchase and renewal share awaiting_,
 * which holds the command that is out, so neither can start while the other is unanswered. When
 * either succeeds, the list is asked for again; the end of the countdown asks for it too.
 */
#include "game/GameUI/ShopModel/SpiritShopLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ShopModel/ShopGoodsView.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SpiritShopData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr const char* kSpirit = "541013";

// Here the price comes from the shop entry (int3), not from the catalogue item; int1 is the
// catalogue id and int2 the purchases left. A bad index leaves item null.
ShopGoodsView::Goods goodsAt(int i) {
    const std::vector<SpiritShopInfo>& goods = SpiritShopData::instance()->goods;
    ShopGoodsView::Goods g;
    g.currency = kSpirit;
    if (i < 0 || i >= static_cast<int>(goods.size())) return g;
    const SpiritShopInfo& entry = goods[static_cast<size_t>(i)];
    g.item = RmsMarketItemData::instance()->getRmsMarketItemInfo(entry.int1);
    g.buyLeft = entry.int2;
    g.price = entry.int3;
    return g;
}

}  // namespace

SpiritShopLayer* SpiritShopLayer::create() {
    return createWithInit(new SpiritShopLayer(), [](SpiritShopLayer* l) { return l->init(); });
}

SpiritShopLayer::~SpiritShopLayer() {
    // Gives back the reference init took with retain.
    safeRelease(countdown_);
}

bool SpiritShopLayer::init() {
    if (!Layer::init()) return false;
    // The spirit balance starts at 0 and is filled in by loadGridScroll once the list has arrived.
    const ShopGoodsView::Frame f = ShopGoodsView::loadFrame(this, kSpirit, 0, this, sel(&SpiritShopLayer::BuyButtonBack));
    detail_ = f.detail;
    spirit_ = f.balance;
    premium_ = f.premium;
    refresh_ = textButton(this, sel(&SpiritShopLayer::RefreshButtonBack), "");
    if (refresh_) {
        refresh_->setPosition(140, 30);
        addChild(refresh_, 2, kTagRefresh);
        // A starting caption only: the first list answer replaces this price with its own.
        setRefreshPrice(kFirstRefreshPrice);
    }

    LabelTTF* caption = addLabel(this, CCLocalizedString("COUNT_DOWN_TIME_OF_REFRESH"), "Arial", 11, kBlack,
                                 {Point(20, 260), {0, 0}, 1});
    // The countdown begins where its caption ends: a caption 90 wide puts it at x = 20 + 90 = 110,
    // and without a caption it starts at 20.
    countdownAt_ = Point(20 + (caption ? caption->getContentSize().width : 0), 260);
    countdown_ = CCTimerLabel::initTimerLabel(kTagCountdown);
    if (countdown_) {
        // Without this reference the label could be freed on leaving its parent, and
        // loadGridScroll would then add a dangling pointer.
        countdown_->retain();
        countdown_->setAnchorPoint(Point(0, 0));
        countdown_->setFontSize(11);
        countdown_->setDelegate(this);
        countdown_->setPosition(countdownAt_);
        addChild(countdown_, 1, kTagCountdown);
    }

    grid_ = ShopGoodsView::addGrid(this, this, Rect(30, 0, 210, 200), 2, 5, Point(0, 50));
    return true;
}

void SpiritShopLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void SpiritShopLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void SpiritShopLayer::setRefreshPrice(int price) {
    // The localized text is itself the format and has to take exactly one integer, the price.
    setCaption(refresh_, strFormatChecked(CCLocalizedString("REFRESH_WITH_PRICE_RMB"), price));
}

void SpiritShopLayer::loadGridScroll() {
    const SpiritShopData* d = SpiritShopData::instance();
    if (detail_) detail_->removeAllChildren();
    ShopGoodsView::reloadGrid(grid_, static_cast<int>(d->goods.size()));
    // A zero renewal time leaves the countdown as it was.
    if (d->int1 > 0 && countdown_) {
        // The countdown leaves its parent when it runs out: put it back.
        if (!countdown_->getParent()) addChild(countdown_, 1, kTagCountdown);
        countdown_->startTimer(d->int1);
    }
    // int3 is the price of the next renewal and int2 the spirit balance, which goes to
    // MainCityData as well as to the label.
    setRefreshPrice(d->int3);
    MainCityData::instance()->spiritValue = d->int2;
    if (spirit_) spirit_->setString(strFormat("%d", d->int2));
}

void SpiritShopLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    ShopGoodsView::loadCell(cell, goodsAt(index));
}

void SpiritShopLayer::gridScrollClick(GridScrollLayer* grid) {
    if (grid) ShopGoodsView::loadDetail(detail_, goodsAt(grid->getSelectIndex()), true);
}

// Only asks for the list; the answer's int1 starts the countdown again. awaiting_ is not
// consulted, so this goes out even during a purchase.
void SpiritShopLayer::timerEnd(CCTimerLabel*) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->ActionRequest(3701);
}

void SpiritShopLayer::BuyButtonBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    const std::vector<SpiritShopInfo>& goods = SpiritShopData::instance()->goods;
    const int i = grid_ ? grid_->getSelectIndex() : -1;
    if (awaiting_ != 0 || i < 0 || i >= static_cast<int>(goods.size())) return;
    awaiting_ = 3702;
    // The piece is named to the server by the entry's text1, not by the catalogue id in int1.
    GameAction::Instance()->Action3702(goods[static_cast<size_t>(i)].text1.c_str(), 1);
}

void SpiritShopLayer::RefreshButtonBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    if (awaiting_ != 0) return;
    awaiting_ = 3703;
    GameAction::Instance()->ActionRequest(3703);
}

void SpiritShopLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Heard heard = gate_.hear(msg);
    if (!heard) return;
    RetainGuard<SpiritShopLayer> keep(this);
    if (msg->cmd == 3701) {
        loadGridScroll();
        return;
    }
    // Only the answer to its own purchase or renewal.
    if (heard != ReplyGate::kOwnAnswer || (msg->cmd != 3702 && msg->cmd != 3703) || msg->cmd != awaiting_)
        return;
    // Reached only when the command matches: with 3702 out, a 3703 answer is dropped above and the
    // lock stays. It is cleared for a refusal too.
    awaiting_ = 0;
    const ReplyResult result = readResult(msg);
    // The new list also brings the spirit balance, which is why a purchase's answer is read no
    // further than its result.
    if (result.ok()) gate_.send([] { GameAction::Instance()->ActionRequest(3701); });
    toast(result.message);
    // The renewal's answer then gives the ZEV coins; a refused one changes nothing.
    if (msg->cmd == 3703 && result.ok()) {
        const int32_t premium = msg->read_int();
        MainCityData::instance()->premium = premium;
        if (premium_) premium_->setString(strFormat("%d", premium));
    }
}

void SpiritShopLayer::notifyResponseState(ByteArray* msg) {
    if (gate_.failed(msg)) awaiting_ = 0;
}

// The mall's spirit-shop tab, found again by its tag.
engine::Node* makeMallSpiritTab(TabModelLayer* window, int) {
    // Equal to ShopModel::kTagSpirit, and the two have to agree. The layer is added to the window
    // under this tag so that the next call finds it; with no window, a new layer without a parent
    // is returned.
    constexpr int kTag = 3;
    if (Node* kept = window ? window->getChildByTag(kTag) : nullptr) return kept;
    SpiritShopLayer* layer = SpiritShopLayer::create();
    if (layer && window) window->addChild(layer, 0, kTag);
    return layer;
}
