/*
 * Shows one page per VIP level and sells the gift pack of the page in view. Showing the tab
 * forgets the page and asks for 1102; its answer rebuilds the header and the grid, which calls
 * back to fill pages and to report scrolling. The page index is the shared state: the purchase and
 * the gift preview read it instead of their sender. A successful purchase writes the new balances
 * and asks for 1102 again, which rebuilds the tab on the same page.
 */
#include "game/GameUI/RechargeModel/RechargeVIPLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCListViewCell.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/RechargeModel/RechargeParts.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/VipLevelData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kVipState = 1102;
constexpr int kBuy = 5001;
constexpr int kKindHero = 30;
constexpr ccColor3B kPreviewTitle{247, 224, 157};
// A row 365 wide holds two halves of 175, with gaps of 5 before, between and after them.
constexpr float kHalfWidth = (365.0f - 15) / 2;

// Name and quality are written on every path. A hero the hero catalogue does not know falls
// through to the market catalogue, and an item unknown there gets an empty name and quality 0.
Sprite* giftIcon(const RmsPropInfo& gift, std::string* name, unsigned char* quality) {
    if (gift.int2 == kKindHero)
        if (const GenarlInfo* hero = RMSAction7013::instance()->getRmsGenarlInfoById(gift.propId)) {
            *name = hero->name;
            *quality = static_cast<unsigned char>(hero->quality);
            return getHeadCCSprite(hero->headImage.c_str(), hero->generalId, true, hero->quality, 0);
        }
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(gift.propId);
    *name = item ? item->name : std::string();
    *quality = item ? static_cast<unsigned char>(item->quality) : 0;
    return getShopCCSprite(item ? item->icon.c_str() : nullptr, gift.propId, true, item ? item->quality : 0);
}

}  // namespace

RechargeVIPLayer* RechargeVIPLayer::create(TabModelLayer* window) {
    return createWithInit(new RechargeVIPLayer(window), [](RechargeVIPLayer* l) { return l->init(); });
}

RechargeVIPLayer::~RechargeVIPLayer() { safeRelease(preview_); }

bool RechargeVIPLayer::init() { return Layer::init(); }

void RechargeVIPLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

// The popup is no child of this layer and does not leave with it, yet its list and close button
// call back here, so it is closed before the layer goes.
void RechargeVIPLayer::onExit() {
    LeaveNetCommand();
    closeCallBack(nullptr);
    Layer::onExit();
}

void RechargeVIPLayer::tabShown(TabModelLayer*, int) { initReVIP(); }

void RechargeVIPLayer::initReVIP() {
    // -1 tells loadReCenter to pick the page from the VIP level; nothing is redrawn until the
    // answer comes.
    page_ = -1;
    gate_.send([] { GameAction::Instance()->ActionRequest(kVipState); });
}

// Pages count from 0 and levels from 1: level 3 starts on page 2 and level 1 on page 0. Level 0
// has no page of its own and starts on page 0 too.
int RechargeVIPLayer::startPage(int vipLevel) { return vipLevel > 0 ? vipLevel - 1 : vipLevel; }

// Null while no page is chosen or when the index lies past the catalogue. The pointer goes into
// the deque, so use it at once and do not keep it.
const RmsVipDescInfo* RechargeVIPLayer::pageInfo() const {
    const std::deque<RmsVipDescInfo>& descs = RmsVipDescData::instance()->descs;
    return page_ >= 0 && page_ < static_cast<int>(descs.size()) ? &descs[static_cast<size_t>(page_)] : nullptr;
}

// Rebuilds the tab from the data singletons. The old grid goes with the children, so grid_ is
// cleared at once; page_ is kept, which brings the player back to the same page.
void RechargeVIPLayer::loadReCenter() {
    removeAllChildren();
    grid_ = nullptr;
    const float w = Director::instance()->getWinSize().width;
    recharge_parts::addVipHeader(this, captionButton(this, sel(&RechargeVIPLayer::rechargeCallBack), "VOUCHER", "3205", "3205"));
    addBox(this, "1010", Size(w - 4, 230), {Point(2, 2), {0, 0}});
    const int count = static_cast<int>(RmsVipDescData::instance()->descs.size());
    if (page_ == -1) page_ = startPage(VipLevelData::instance()->vipLevel);
    grid_ = GridScrollLayer::create();
    if (!grid_) return;
    // gridScrollLoad gives its cell the same width and height, so the two must change together.
    const Size pageSize(w - 68, 216);
    grid_->setDelegate(this);
    grid_->setMustParameters(Rect(Point(32, 7), pageSize), 1, 1, count, kScrollTypeHorizontal, false);
    grid_->setGridSize(pageSize);
    grid_->setIsHasFrame(false);
    grid_->setChooseType(kChooseTypeNone);
    grid_->setNeedPage(false);
    grid_->setIsOnlyShow(true);
    if (page_ >= 0 && page_ < count) grid_->setSelectIndex(page_);
    grid_->initGridScroll(true);
    if (page_ >= 0 && page_ < count) grid_->moveToPageIndex(page_);
    addChild(grid_, 3);
}

// Without this, buying and the preview would act on the page first shown, not on the one scrolled
// to.
void RechargeVIPLayer::gridScrollToPage(GridScrollLayer*, int page) { page_ = page; }

// Draws one page by adding children, so it expects an empty cell. The running x puts each piece
// after the width of the one before, and a piece that could not be made takes no room.
void RechargeVIPLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int index) {
    const std::deque<RmsVipDescInfo>& descs = RmsVipDescData::instance()->descs;
    if (!cell || index < 0 || index >= static_cast<int>(descs.size())) return;
    const RmsVipDescInfo& d = descs[static_cast<size_t>(index)];
    const int level = index + 1;
    // A page fills the grid (the grid sizes frameless cells by their content).
    cell->setContentSize(Size(Director::instance()->getWinSize().width - 68, 216));
    // Left: the privileges.
    addBox(cell, "3204", Size(200, 210), {Point(5, 5), {0, 0}});
    addBox(cell, "3214", Size(200, 24), {Point(5, 215), {0, 1}, 1});
    const float barY = 215 - 12;
    // The label starts at 12, so the title goes at 12 plus its width. With a label of 30 and a
    // title of 24 the next text would start at 72 and is moved to 80; with a title of 50 it starts
    // at 98.
    float x = 5 + 7 + recharge_parts::addVipLabel(cell, level, Point(12, barY), 2);
    LabelTTF* privilege = addLabel(cell, CCLocalizedString("PRIVILEGE"), "Arial", 12, kBlack, {Point(x, barY), {0, 0.5f}, 2});
    // From x 80, or after a longer title.
    x = std::max(80.0f, x + (privilege ? privilege->getContentSize().width : 0) + 6);
    LabelTTF* need = addLabel(cell, CCLocalizedString("NEED_CUMULATIVE"), "Arial", 12, kBlack, {Point(x, barY), {0, 0.5f}, 2});
    x += need ? need->getContentSize().width : 0;
    if (Sprite* icon = addPicture(cell, "9101", {Point(x, barY), {0, 0.5f}, 2})) x += icon->getContentSize().width;
    addLabel(cell, strFormat("%d", d.int3), "Arial", 12, kBlack, {Point(x, barY), {0, 0.5f}, 2});
    addLabel(cell, d.text1, "Arial", 12, kBlack, {Point(10, barY - 20), {0, 1}, 2}, 190);

    // Right: the gift pack.
    addBox(cell, "3204", Size(200, 210), {Point(209, 5), {0, 0}});
    addBox(cell, "3214", Size(200, 24), {Point(209, 215), {0, 1}, 1});
    // int1 is the shop id that buyCallBack sends. A pack missing from the catalogue leaves its
    // name and description empty and its price at 0.
    const RmsMarketItemInfo* pack = RmsMarketItemData::instance()->getRmsMarketItemInfo(d.int1);
    if (CCButton* gift = tagged(textButton(this, sel(&RechargeVIPLayer::giftCallBack), "", "20101", "20101"), kTagGift)) {
        gift->setPosition(209 + 30, 170);
        cell->addChild(gift, 2);
        if (Sprite* icon = getShopCCSprite(pack ? pack->icon.c_str() : nullptr, d.int1, false, pack ? pack->quality : 0)) {
            gift->addChild(icon, 100);
        }
    }
    const float nameX = 209 + 60 + recharge_parts::addVipLabel(cell, level, Point(209 + 60, 180), 2);
    addLabel(cell, pack ? pack->name : std::string(), "Arial", 12, kBlack, {Point(nameX + 2, 180), {0, 0.5f}, 2});
    addLabel(cell, CCLocalizedString("CLICK_LOOK_GIFT"), "Arial", 12, kBrown, {Point(209 + 60, 160), {0, 0.5f}, 2});
    addBox(cell, "1010", Size(190, 60), {Point(309, 110), {0.5f, 0.5f}, 1});
    addLabel(cell, pack ? pack->description : std::string(), "Arial", 12, kBlack, {Point(309, 110), {0.5f, 0.5f}, 2}, 182);
    // The prices: the old one crossed out, then the catalogue's.
    LabelTTF* old = addLabel(cell, CCLocalizedString("OLD_PRICE"), "Arial", 12, kBlack, {Point(215, 65), {0, 0.5f}, 2});
    x = 215 + (old ? old->getContentSize().width : 0);
    if (Sprite* icon = addPicture(cell, "9101", {Point(x, 65), {0, 0.5f}, 2})) x += icon->getContentSize().width;
    if (LabelTTF* was = addLabel(cell, strFormat("%d", d.int2), "Arial", 12, kBlack, {Point(x, 65), {0, 0.5f}, 2})) {
        const Size ws = was->getContentSize();
        // The stroke is a child of the price and moves with it. On a label 15 high it falls from
        // 10 at the left end to 5 at the right.
        if (DrawNode* line = DrawNode::create()) {
            line->drawLine(Point(0, ws.height * 2 / 3), Point(ws.width, ws.height / 3),
                           {184 / 255.0f, 60 / 255.0f, 35 / 255.0f, 1});
            was->addChild(line);
        }
        x += ws.width + 4;
    }
    if (Sprite* arrow = addPicture(cell, "3219", {Point(x, 65), {0, 0.5f}, 2})) x += arrow->getContentSize().width;
    if (Sprite* icon = addPicture(cell, "9101", {Point(x, 65), {0, 0.5f}, 2})) x += icon->getContentSize().width;
    addLabel(cell, strFormat("%d", pack ? pack->price : 0), "Arial", 12, kBlack, {Point(x, 65), {0, 0.5f}, 2});

    CCButton* buy = tagged(captionButton(this, sel(&RechargeVIPLayer::buyCallBack), "BUY", "20311", "20312", "20303"), kTagBuy);
    if (!buy) return;
    buy->setPosition(309, 5 + 5 + buy->getContentSize().height / 2);
    cell->addChild(buy, 3);
    // The level's state: 0 buyable, 1 bought, else (or without an entry) not buyable.
    const std::vector<VipLevelInfo>& levels = VipLevelData::instance()->levels;
    // levels is a separate list from the catalogue and may be shorter, so index is checked again
    // here.
    const int state = index < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(index)].short1 : -1;
    if (state != 0) buy->setState(CCButton::kStateDisabled);
    if (state == 1) setCaption(buy, CCLocalizedString("ALREADY_BUYED"));
}

void RechargeVIPLayer::rechargeCallBack(Object*) {
    if (window_) window_->setCurTabIndex(0);
}

// buying_ blocks a second tap while a purchase is under way. The shop id is copied out first, so
// the request does not lean on the catalogue pointer.
void RechargeVIPLayer::buyCallBack(Object*) {
    const RmsVipDescInfo* d = pageInfo();
    if (!d || buying_) return;
    buying_ = true;
    const int shopId = d->int1;
    gate_.send([shopId] { GameAction::Instance()->Action5001(shopId, 1); });
}

void RechargeVIPLayer::giftCallBack(Object*) {
    if (preview_) return;
    auto* popup = new CCModalLayer(Rect(0, 0, 375, 260));
    popup->setTouchEnabled(false);
    popup->show(false);
    popup->retain();  // show() let the reference of new go
    preview_ = popup;
    addBox(popup, "1001", Size(375, 260), {Point(187.5f, 130)});
    if (Sprite* title = addPicture(popup, "27004", {Point(187.5f, 260 - 19), {0.5f, 0.5f}, 1}))
        addLabel(title, CCLocalizedString("GIFT_PREVIEW"), "Arial", 16, kPreviewTitle,
                 {Point(title->getContentSize().width / 2, title->getContentSize().height / 2)});
    if (CCButton* close = textButton(this, sel(&RechargeVIPLayer::closeCallBack), "", "20201", "20202")) {
        close->setPosition(375 - close->getContentSize().width / 2, 260 - close->getContentSize().height / 2);
        popup->addChild(close, 2);
    }
    list_ = CCListView::create(this, Size(365, 210), 0);
    if (!list_) return;
    list_->setDirection(1);
    list_->setVerticalFillOrder(CCListView::kFillTopDown);
    list_->setDelegate(this);
    list_->setPosition(5, 5);
    popup->addChild(list_, 1);
    list_->reloadData();
}

// Serves the close button and onExit, and does nothing without a preview. The members are cleared
// before the popup is dismissed, so a call arriving meanwhile finds nothing to close; the held
// reference keeps the popup alive until the release.
void RechargeVIPLayer::closeCallBack(Object*) {
    if (!preview_) return;
    CCModalLayer* popup = preview_;
    preview_ = nullptr;
    list_ = nullptr;
    popup->dimiss(0.1f);
    popup->release();
}

Size RechargeVIPLayer::cellSizeForTable(CCListView*) { return Size(365, 60); }

// Rounds up: 5 gifts take 3 rows, and without a page there are none.
unsigned RechargeVIPLayer::numberOfCellsInTableView(CCListView*) {
    const RmsVipDescInfo* d = pageInfo();
    return d ? static_cast<unsigned>((d->gifts.size() + 1) / 2) : 0;
}

// A new cell gets two boxes tagged 1 and 2 with blank labels, and a reused one keeps them.
// Whatever depends on the row is written by dealCellNode for both kinds.
CCListViewCell* RechargeVIPLayer::tableCellAtIndex(CCListView* view, unsigned index) {
    CCListViewCell* cell = view ? view->dequeueCell() : nullptr;
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        cell->setContentSize(Size(365, 60));
        for (int side = 0; side < 2; ++side) {
            NineSliceSprite* half = addBox(cell, "3005", Size(kHalfWidth, 56),
                                           {Point(side == 0 ? kHalfWidth / 2 + 5 : 1.5f * kHalfWidth + 10, 30), {0.5f, 0.5f}, 0, side + 1});
            if (!half) continue;
            addLabel(half, "", "Arial", 12, kBlack, {Point(), {0, 1}, 1, kTagName});
            addLabel(half, "", "Arial", 12, kBlack, {Point(), {0, 0}, 1, kTagCount});
        }
    }
    dealCellNode(cell->getChildByTag(1), static_cast<int>(index) * 2);
    dealCellNode(cell->getChildByTag(2), static_cast<int>(index) * 2 + 1);
    return cell;
}

// Fills one half with the gift at index. With 5 gifts the last row also asks for index 5, and that
// half is hidden.
void RechargeVIPLayer::dealCellNode(Node* half, int index) {
    if (!half) return;
    const RmsVipDescInfo* d = pageInfo();
    const bool has = d && index >= 0 && index < static_cast<int>(d->gifts.size());
    half->setVisible(has);
    // Done before the early return, since a reused half may still carry another gift's icon.
    half->removeChildByTag(kTagIcon, true);
    if (!has) return;
    const RmsPropInfo& gift = d->gifts[static_cast<size_t>(index)];
    std::string name;
    unsigned char quality = 0;
    Sprite* icon = giftIcon(gift, &name, &quality);
    float iconWidth = 0;
    if (icon) {
        icon->setAnchorPoint(Point(0, 0));
        icon->setPosition(0, 0);
        half->addChild(icon, 0, kTagIcon);
        iconWidth = icon->getContentSize().width;
    }
    const float h = half->getContentSize().height;
    if (auto* label = dynamic_cast<LabelTTF*>(half->getChildByTag(kTagName))) {
        label->setString(name);
        label->setColor(getCCC3ByColorId(quality));
        label->setPosition(iconWidth + 5, h - 5);
    }
    if (auto* label = dynamic_cast<LabelTTF*>(half->getChildByTag(kTagCount))) {
        label->setString(strFormat("%s%d", CCLocalizedString("NUMBER"), gift.int1));
        label->setPosition(iconWidth + 5, 5);
    }
}

// A 1102 answer rebuilds the tab, while 5001 goes on only for this tab's own purchase. The gate
// hears the reply before the test for being on top, so it also learns of replies that draw
// nothing.
void RechargeVIPLayer::cmdHandle(ByteArray* reply) {
    if (!reply || (reply->cmd != kVipState && reply->cmd != kBuy)) return;
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (!heard || !TabModelLayer::isShownOnTop(this)) return;
    // Keeps the layer alive to the end of the handler, should a call below drop the last other
    // reference.
    RetainGuard<RechargeVIPLayer> keep(this);
    if (reply->cmd == kVipState) {
        loadReCenter();
        return;
    }
    // Only the answer to its own purchase.
    if (heard != ReplyGate::kOwnAnswer || !buying_) return;
    buying_ = false;
    ReplyReader r(reply);
    const ReplyResult head = r.result();
    // These follow the order on the wire. They are read even after a refusal, so that cut() can
    // tell finishResult about a short answer.
    const int32_t coins = r.i32(), premium = r.i32(), points = r.i32();
    const ReplyResult result = finishResult(head.code, head.message, r.cut());
    // A refused or short answer writes no balance.
    if (result.ok()) {
        MainCityData* city = MainCityData::instance();
        city->coins = coins;
        city->premium = premium;
        city->challengePoints = points;
    }
    toast(result.message);
    // Only balances are read above, so the level states are asked for again. page_ is not reset,
    // and the same page returns.
    if (result.ok()) gate_.send([] { GameAction::Instance()->ActionRequest(kVipState); });
}

void RechargeVIPLayer::notifyResponseState(ByteArray* reply) {
    if (gate_.failed(reply)) buying_ = false;
}

// The recharge window's VIP tab.
engine::Node* makeVipTab(TabModelLayer* window, int) {
    RechargeVIPLayer* layer = RechargeVIPLayer::create(window);
    if (layer && window) window->addChild(layer, 0);
    return layer;
}
