/*
 * Draws the top-up tab and turns a pressed package into a store payment. Showing the tab, or
 * coming back to it, sends the VIP state request (1102), and its reply rebuilds the whole content
 * from VipLevelData. A press captures the package in payment_ and then asks for the token (20008),
 * whose reply finishes the payment. Both requests pass through gate_, and a reply that arrives
 * while the tab is not on top is neither drawn nor paid.
 */
#include "game/GameUI/RechargeModel/ReCenterLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/VipLevelData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kVipState = 1102;
constexpr int kToken = 20008;
// An index into the window's tab order, so it must stay equal to RechargeModel::kTabVip.
constexpr int kTabVip = 2;
constexpr ccColor3B kRibbonText{253, 251, 198};
constexpr ccColor3B kVipStroke{202, 0, 2};
constexpr ccColor3B kVipText{238, 248, 126};

// Looks the table row up afresh on every use. list_ keeps only the key pair, so no pointer into
// the table outlives a call, and callers must expect null for an unknown pair.
const RmsVipMallInfo* packageOf(const std::pair<int32_t, uint8_t>& entry) {
    return RmsVipDescData::instance()->getVipMallInfoByShopIdAndRechargeType(entry.first, entry.second);
}

}  // namespace

ReCenterLayer* ReCenterLayer::create(TabModelLayer* window) {
    return createWithInit(new ReCenterLayer(window), [](ReCenterLayer* l) { return l->init(); });
}

ReCenterLayer::~ReCenterLayer() = default;

bool ReCenterLayer::init() { return Layer::init(); }

// Entering sends no request; tabShown() and tabModalLayerCloseBack() do that through
// initReCenter().
void ReCenterLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void ReCenterLayer::onExit() {
    LeaveNetCommand();
    preview_.close();
    Layer::onExit();
}

bool ReCenterLayer::shown() const { return TabModelLayer::isShownOnTop(this); }

void ReCenterLayer::tabShown(TabModelLayer*, int) { initReCenter(); }

// The captured package is dropped before the new request, so a choice made earlier cannot be paid
// for after the tab has been shown again.
void ReCenterLayer::initReCenter() {
    payment_.forget();
    gate_.send([] { GameAction::Instance()->ActionRequest(kVipState); });
}

void ReCenterLayer::tabModalLayerCloseBack() { initReCenter(); }

void ReCenterLayer::loadReCenter() {
    // The preview popup is not a child of this layer, so removeAllChildren() alone would leave it
    // on screen.
    preview_.close();
    removeAllChildren();
    // The grids went with the other children, so neither pointer may survive. packages_ must also
    // be null while the gift panel is built, because gridScrollLoad() tells the two grids apart by
    // comparing with it.
    packages_ = gifts_ = nullptr;
    list_.clear();
    // Entries without a table row are left out here, which keeps the cell index, the button tag
    // and the position in list_ the same number. Of three entries whose second has no row, two
    // remain, and cell 1 shows the third.
    for (const DispRechargeInfo& d : VipLevelData::instance()->packages) {
        const std::pair<int32_t, uint8_t> entry(d.int1, static_cast<uint8_t>(d.byte1));
        if (packageOf(entry)) list_.push_back(entry);
    }
    const float w = Director::instance()->getWinSize().width;
    CCButton* center = captionButton(this, sel(&ReCenterLayer::centerCallBack), "VOUCHER_CENTER", "3205", "3205");
    recharge_parts::addVipHeader(this, tagged(center, kTagHeaderButton));
    addBox(this, "1010", Size(w - 4, 230), {Point(2, 2), {0, 0}});
    gifts_ = recharge_parts::addGiftPanel(this, this);

    // Assigned before initGridScroll(), since cells are loaded during that call and
    // gridScrollLoad() has to recognise this grid by then.
    packages_ = GridScrollLayer::create();
    if (!packages_) return;
    packages_->setDelegate(this);
    // The grid is limited to kMaxPackages while list_ keeps everything: with eight entries six
    // cells are made and the last two are not shown.
    packages_->setMustParameters(Rect(150, 7, 324, 220), 2, 3,
                                 std::min(static_cast<int>(list_.size()), kMaxPackages), kScrollTypeHorizontal, false);
    packages_->setDisStartY(-3);
    packages_->setHorizntalDisW(-8);
    packages_->setVerticalDisH(-6);
    packages_->setIsHasFrame(false);
    packages_->setChooseType(kChooseTypeNone);
    packages_->setIsOnlyShow(true);
    packages_->setNeedArrow(false);
    packages_->setNeedPage(false);
    packages_->initGridScroll(false);
    addChild(packages_, 3);
}

void ReCenterLayer::gridScrollLoad(GridScrollLayer* grid, Node* cell, int index) {
    // The gift grid builds its cells before it is known as gifts_.
    if (grid != packages_) {
        recharge_parts::loadGiftCell(cell, index);
        return;
    }
    if (!cell || index < 0 || index >= static_cast<int>(list_.size())) return;
    const RmsVipMallInfo* p = packageOf(list_[static_cast<size_t>(index)]);
    if (!p) return;
    // The cell takes the size of its background, and everything below is placed from cs. Without
    // the picture the cell's own size serves instead.
    Sprite* bg = picture("3201");
    const Size cs = bg ? bg->getContentSize() : cell->getContentSize();
    if (bg) {
        cell->setContentSize(cs);
        bg->setPosition(cs.width / 2, cs.height / 2);
        cell->addChild(bg);
    }
    addPicture(cell, p->text2.c_str(), {Point(cs.width / 2, cs.height / 2 + 5), {0.5f, 0.5f}, 1});
    if (p->byte3 != 0)
        if (Sprite* ribbon = addPicture(cell, "3232", {Point(4, 72), {0, 0}, 2}))
            addLabel(ribbon, strFormatChecked(CCLocalizedString("LIMIT_BUYING_WITH_TIMES"), 1), "Arial", 12, kRibbonText,
                     {Point(ribbon->getContentSize().width / 2, ribbon->getContentSize().height / 2)});
    if (p->rechargeType == 1 && p->shopId == RmsVipDescData::instance()->int1)
        if (Sprite* badge = addPicture(cell, "3229", {Point(cs.width, cs.height / 2 + 12), {1, 0.5f}, 2}))
            shrinkToWidth(addLabel(badge, CCLocalizedString("MONTH_CARD"), "Arial", 11, kWhite,
                                   {Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2)}),
                          badge->getContentSize().width - 4);
    // This badge sits 20 lower than the month-card one (-8 against +12 from the middle), so a
    // package can carry both.
    if (p->int2 > 0)
        if (Sprite* badge = addPicture(cell, "3229", {Point(cs.width, cs.height / 2 - 8), {1, 0.5f}, 2}))
            addLabel(badge, strFormat("%d", p->int2), "Arial", 11, kWhite,
                     {Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2)});
    // The name starts where the icon ends. The width is multiplied by the same 0.6 as the scale: a
    // 40 wide icon gives 20 + 24 = 44, and without an icon the name starts at 20.
    float x = 20;
    if (Sprite* icon = addPicture(cell, p->byte1 == 2 ? "9101" : "9102", {Point(20, cs.height - 15), {0, 0.5f}, 2})) {
        icon->setScale(0.6f);
        x += icon->getContentSize().width * 0.6f;
    }
    addLabel(cell, p->text1, "Arial", 12, kWhite, {Point(x, cs.height - 15), {0, 0.5f}, 2});
    // The tag carries the cell's index to rechargeCallBack(), which uses it as the selection.
    CCButton* price = tagged(textButton(this, sel(&ReCenterLayer::rechargeCallBack), "", "20321", "20322"), index);
    if (price) {
        const Size bs = price->getContentSize();
        price->setPosition(cs.width / 2, 8 + bs.height / 2);
        cell->addChild(price, 3);
        addShadowLabel(price, "\xEF\xBF\xA5", "Arial", 12, kVipText, kVipStroke, {Point(16 - bs.width / 2, 0), {0.5f, 0.5f}, 100});
        addLabel(price, getValueMaxUnit(p->price, 1), "Arial", 12, kWhite, {Point(8, 0), {0.5f, 0.5f}, 100});
    }
}

void ReCenterLayer::gridScrollClick(GridScrollLayer* grid) {
    // The null test matters while packages_ is itself null, because a null grid would then pass
    // the comparison.
    if (grid != packages_ || !grid) return;
    selected_ = grid->getSelectIndex();
    clickTopUp();
}

void ReCenterLayer::rechargeCallBack(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    selected_ = node->getTag();
    clickTopUp();
}

// Both the cell click and the price button end here. A press while a request is still out is
// refused, so it cannot replace the package already captured.
void ReCenterLayer::clickTopUp() {
    if (selected_ < 0 || selected_ >= static_cast<int>(list_.size()) || gate_.waiting()) return;
    const RmsVipMallInfo* p = packageOf(list_[static_cast<size_t>(selected_)]);
    if (!p) return;
    // The package as it is now: a later list does not change what is paid.
    payment_.capture(recharge_parts::StorePayment::kTypeTopUp, p->shopId, p->price);
    payment_.askToken(gate_);
}

void ReCenterLayer::centerCallBack(Object*) {
    if (window_) window_->setCurTabIndex(kTabVip);
}

void ReCenterLayer::gridScrollBegin(GridScrollLayer* grid) {
    // A grid other than packages_ is taken as the gift grid. While a preview is open a further
    // begin is ignored, so the gift shown stays until it is closed.
    if (grid && grid != packages_ && !preview_.isOpen()) preview_.open(grid->getSelectIndex());
}

void ReCenterLayer::gridScrollMove(GridScrollLayer* grid) {
    if (grid != packages_) preview_.close();
}

void ReCenterLayer::cmdHandle(ByteArray* reply) {
    if (!reply || (reply->cmd != kVipState && reply->cmd != kToken)) return;
    // The gate hears the reply before the tab's visibility is tested, so a reply that comes while
    // the tab is hidden still reaches it.
    if (!gate_.hear(reply) || !shown()) return;
    // Keeps the layer alive to the end of the handler, even if redrawing or paying leads to its
    // release.
    RetainGuard<ReCenterLayer> keep(this);
    if (reply->cmd == kVipState) loadReCenter();
    else payment_.tokenReply(reply);
}

void ReCenterLayer::notifyResponseState(ByteArray* reply) {
    // The payment is dropped only when the gate takes the failure as its own.
    if (gate_.failed(reply)) payment_.failed();
}

// The recharge window's top-up tab.
engine::Node* makeTopUpTab(TabModelLayer* window, int) {
    ReCenterLayer* layer = ReCenterLayer::create(window);
    if (layer && window) window->addChild(layer, 0);
    return layer;
}
