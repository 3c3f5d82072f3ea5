/*
 * Shows a top-up activity: a progress bar, a strip of reward tiers, the gifts of the chosen tier
 * and a countdown. Reply 1106 rebuilds the layer from ReActivityData; choosing a tier sets
 * selected_ and fills the second strip with its gifts. Both strips use this layer as delegate and
 * are told apart by comparing pointers. Touching a gift opens a small popup that lives until the
 * touch ends. Claiming sends 1107 and keeps the tier's index in claiming_ until the reply or a
 * failure, and a success updates only that tier's cell.
 */
#include "game/GameUI/RechargeModel/ReActivityLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RMSAction7013.h"
#include "game/data/ReActivityData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kActivity = 1106;
constexpr int kClaim = 1107;
// A gift whose short1 has this value is a hero and is looked up in the hero table instead of the
// item table.
constexpr int kKindHero = 30;
constexpr ccColor3B kTitleStroke{94, 28, 28};
constexpr ccColor3B kTitleText{255, 244, 1};
constexpr ccColor3B kHintStroke{95, 27, 26};
constexpr ccColor3B kMustText{245, 229, 169};

// Gives null for any index outside the list, including the -1 that a failed lookup produces, so
// callers need only one test. The pointer leads into the shared vector and must not be kept across
// a new activity reply.
const ReActivityInfo* tierAt(int i) {
    const std::vector<ReActivityInfo>& tiers = ReActivityData::instance()->activities;
    return i >= 0 && i < static_cast<int>(tiers.size()) ? &tiers[static_cast<size_t>(i)] : nullptr;
}

// A hero missing from the hero table falls through to the item lookup. An item missing there too
// is passed on as a null picture name with quality 0.
Sprite* itemIcon(const ReActivityGiftInfo& g) {
    if (g.short1 == kKindHero)
        if (const GenarlInfo* hero = RMSAction7013::instance()->getRmsGenarlInfoById(g.int2))
            return getHeadCCSprite(hero->headImage.c_str(), hero->generalId, true, hero->quality, 0);
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(g.int2);
    return getShopCCSprite(item ? item->icon.c_str() : nullptr, g.int2, true, item ? item->quality : 0);
}

}  // namespace

ReActivityLayer* ReActivityLayer::create(TabModelLayer* window) {
    return createWithInit(new ReActivityLayer(window), [](ReActivityLayer* l) { return l->init(); });
}

// popup_ carries a reference of its own, which has to be given back if the popup is still open
// when the layer dies.
ReActivityLayer::~ReActivityLayer() { safeRelease(popup_); }

bool ReActivityLayer::init() { return Layer::init(); }

void ReActivityLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void ReActivityLayer::onExit() {
    LeaveNetCommand();
    // The popup is shown as a modal layer and not as a child, so leaving the scene has to close it
    // explicitly.
    closePopup();
    Layer::onExit();
}

void ReActivityLayer::tabShown(TabModelLayer*, int) { initReActivity(); }

// Nothing is drawn here; the layer keeps its old content until the reply arrives.
void ReActivityLayer::initReActivity() {
    gate_.send([] { GameAction::Instance()->ActionRequest(kActivity); });
}

// Clamps first, so the fill never leaves its frame: 45 percent gives 45 * 320 / 100 = 144, while
// -5 gives 0 and 130 gives the full 320.
float ReActivityLayer::fillWidth(int percent) { return std::clamp(percent, 0, 100) * kBarWidth / 100; }

void ReActivityLayer::loadReActivity() {
    closePopup();
    removeAllChildren();
    // These all point to children just removed. Null also tells loadActivityGift to create its
    // text and strip anew, and lets singleScrollLoad treat the first strip as the tiers.
    tiers_ = items_ = nullptr;
    tierText_ = nullptr;
    fill_ = nullptr;
    const ReActivityData* d = ReActivityData::instance();
    const float w = Director::instance()->getWinSize().width;
    addBox(this, "1010", Size(w - 10, 280), {Point(5, 5), {0, 0}});
    // The banner: the picture and its mirror side by side.
    if (Sprite* probe = picture("8301")) {
        // The banner is two pictures wide and scaled to the window: a picture 200 wide in a window
        // of 480 gives a scale of 480 / 400 = 1.2. The left half is the flipped one.
        const Size ps = probe->getContentSize();
        Node* banner = Node::create();
        banner->setContentSize(Size(2 * ps.width, ps.height + 6));
        for (int side = 0; side < 2; ++side)
            if (Sprite* half = addPicture(banner, "8301", {Point(ps.width / 2 + side * ps.width, ps.height / 2 + 3)}))
                half->setFlipX(side == 0);
        banner->setAnchorPoint(Point(0.5f, 0));
        banner->setScale(w / (2 * ps.width));
        banner->setPosition(w / 2, 263);
        addChild(banner);
    }
    if (Sprite* plate = addPicture(this, "27004", {Point(w / 2, 260), {0.5f, 0.5f}, 1}))
        addShadowLabel(plate, d->text1, "STLiti", 14, kTitleText, kTitleStroke,
                       {Point(plate->getContentSize().width / 2, plate->getContentSize().height / 2)});
    if (CCButton* top = captionButton(this, sel(&ReActivityLayer::rechargeCallBack), "VOUCHER")) {
        top->setPosition(420, 15 + top->getContentSize().height / 2);
        addChild(top, 2);
    }
    // The progress bar: frame and fill of 320, the fill cut to the percentage.
    float barTop = 15;
    // This sprite only supplies the bar's height and is never added; without the picture 14 is
    // used.
    Sprite* probe = picture("1921");
    const float h = probe ? probe->getContentSize().height : 14;
    if (addBox(this, "1921", Size(kBarWidth, h), {Point(190, h / 2 + 15), {0.5f, 0.5f}, 1})) {
        // Moves the hint above the bar: with a height of 14 barTop becomes 29 and the hint stands
        // at 39.
        barTop = 15 + h;
        const float cut = fillWidth(d->int2);
        // The frame is centred on 190 and 320 wide, so its left edge and the fill's start are both
        // at 30. At zero percent no fill is created, and fill_ stays null.
        if (cut > 0) fill_ = addBox(this, "1922", Size(cut, h), {Point(30, 15), {0, 0}, 2});
        addLabel(this, d->text2, "Arial", 10, kWhite, {Point(190, h / 2 + 15), {0.5f, 0.5f}, 3});
    }
    // The hint narrows onto its plate.
    Sprite* plate = addPicture(this, "8201", {Point(30, barTop + 10), {0, 0.5f}, 1});
    Node* hint = addShadowLabel(this, d->text3, "Arial", 12, kWhite, kHintStroke, {Point(30, barTop + 10), {0, 0.5f}, 2});
    if (plate && hint) {
        // The text is drawn centred on the label's origin: it keeps its left edge at 30.
        shrinkToWidth(hint, plate->getContentSize().width - 4);
        // The position uses the scaled width, so shrinking has to come first: a label 200 wide at
        // scale 0.8 goes to 30 + 80 = 110.
        hint->setPositionX(30 + hint->getContentSize().width * hint->getScaleX() / 2);
    }

    tiers_ = SingleScrollLayer::create();
    if (tiers_) {
        tiers_->setDelegate(this);
        tiers_->setIsHasFrame(false);
        tiers_->setNeedArrow(false);
        tiers_->setShowRect(Rect(30, 135, w - 60, 110));
        tiers_->setIsOnlyShow(true);
        tiers_->setSelectIndex(0);
        addChild(tiers_, 2);
        // Loading comes last because the cells are filled through the delegate set above.
        tiers_->loadSingleScroll(static_cast<int>(d->activities.size()), kSingleChooseNone, false);
    }
    if (CCTimerLabel* countdown = CCTimerLabel::initTimerLabel(kTimerId)) {
        countdown->setNeedDay(true);
        countdown->setAnchorPoint(Point(1, 0.5f));
        countdown->setPosition(454, 125);
        addChild(countdown, 2);
        // The timer starts before its width is read, since the caption is placed to the left of
        // the running text: a countdown 100 wide puts the caption's right edge at 454 - 100 - 4 =
        // 350.
        countdown->startTimer(d->int1);
        const float left = 454 - countdown->getContentSize().width - 4;
        addShadowLabel(this, CCLocalizedString("ACTIVE_COUNTDOWN"), "Arial", 12, kWhite, kHintStroke,
                       {Point(left, 125), {1, 0.5f}, 2});
    }
}

// Fills a cell for either strip. The gift strip is recognised by its pointer, and every other
// caller is handled as the tier strip.
void ReActivityLayer::singleScrollLoad(SingleScrollLayer* strip, Node* cell, int index) {
    if (!cell) return;
    if (strip == items_) {
        // Gifts are read from the tier in selected_, so that must be set before the gift strip is
        // loaded.
        const ReActivityInfo* tier = tierAt(selected_);
        if (!tier || index < 0 || index >= static_cast<int>(tier->gifts.size())) return;
        const ReActivityGiftInfo& g = tier->gifts[static_cast<size_t>(index)];
        Sprite* icon = itemIcon(g);
        if (!icon) return;
        const Size is = icon->getContentSize();
        cell->setContentSize(is);
        icon->setAnchorPoint(Point(0, 0));
        cell->addChild(icon);
        if (LayerColor* band = LayerColor::create({0, 0, 0, 90}, is.width, 15)) cell->addChild(band, 1);
        addLabel(cell, getValueMaxUnit(g.int1, 1), "Arial", 10, kWhite, {Point(is.width / 2, 7.5f), {0.5f, 0.5f}, 2});
        // Only gifts with byte1 equal to 1 get the corner mark.
        if (g.byte1 == 1)
            if (Sprite* mark = addPicture(cell, "2000", {Point(0, is.height), {0, 1}, 3})) {
                mark->setScale(0.8f);
                addLabel(mark, CCLocalizedString("MUST_GIVE"), "STLiti", 14, kMustText,
                         {Point(mark->getContentSize().width / 2, mark->getContentSize().height / 2)});
            }
        return;
    }
    // A refill replaces what the cell showed.
    cell->removeChildByTag(kTagTierContent, true);
    const ReActivityInfo* tier = tierAt(index);
    const RmsMarketItemInfo* item = tier ? RmsMarketItemData::instance()->getRmsMarketItemInfo(tier->int1) : nullptr;
    // Without a tier or its item the cell stays empty, as the old content has already been
    // removed.
    if (!item) return;
    const Size cs(78, 110);
    cell->setContentSize(cs);
    Node* content = Node::create();
    content->setContentSize(cs);
    cell->addChild(content, 0, kTagTierContent);
    // From here on cell means the content node. All that follows hangs below one tag, so the next
    // refill can remove it in one step.
    cell = content;
    addBox(cell, "6023", cs, {Point(cs.width / 2, cs.height / 2)});
    // The tier's byte1 drives the button: 1 can be claimed, 2 is claimed already and changes the
    // caption, and any other value keeps the normal caption but disables the button.
    CCButton* claim = captionButton(this, sel(&ReActivityLayer::receiveCallBack),
                                    tier->byte1 == 2 ? "RECEIVE_ALREADY" : "EQUIPMENT_RECEIVED", "20305", "20306", "20309");
    // Tracks the height used so far, from the bottom up: a button 30 high gives 35, an icon 50
    // high then stands at 40 and raises it to 90, and the text is centred at 100.
    float above = 5;
    if (claim) {
        claim->setPosition(cs.width / 2, 5 + claim->getContentSize().height / 2);
        if (tier->byte1 != 1) claim->setState(CCButton::kStateDisabled);
        // The index is hidden in the tag; receiveCallBack subtracts the same base to get it back.
        cell->addChild(claim, 2, kTagClaimBase + index);
        above += claim->getContentSize().height;
    }
    Sprite* icon = getShopCCSprite(tier->byte1 == 2 ? "601011082" : item->icon.c_str(), 0, false, item->quality);
    if (icon) {
        icon->setAnchorPoint(Point(0.5f, 0));
        icon->setPosition(cs.width / 2, above + 5);
        cell->addChild(icon, 1);
        above += 5 + icon->getContentSize().height;
    }
    addLabel(cell, tier->text1, "STLiti", 10, kWhite, {Point(cs.width / 2, above + 10), {0.5f, 0.5f}, 2});
}

// A touch on a tier switches the gift strip to it. A touch on a gift opens the popup, unless one
// is open.
void ReActivityLayer::singleScrollClick(SingleScrollLayer* strip) {
    if (!strip) return;
    if (strip == tiers_) {
        selected_ = strip->getSelectIndex();
        loadActivityGift();
        return;
    }
    if (strip != items_ || popup_) return;
    const ReActivityInfo* tier = tierAt(selected_);
    const int j = strip->getSelectIndex();
    auto* popup = new CCModalLayer(Rect(0, 0, 200, 140));
    // The popup takes no touches itself; singleScrollEnd on the gift strip closes it when the
    // touch is over.
    popup->setTouchEnabled(false);
    popup->show(false);
    popup->retain();  // show() let the reference of new go
    popup_ = popup;
    addBox(popup, "6022", Size(200, 140), {Point(100, 70)});
    // The popup is already shown and stored by now, so an invalid index leaves an empty frame that
    // closes in the usual way.
    if (!tier || j < 0 || j >= static_cast<int>(tier->gifts.size())) return;
    const ReActivityGiftInfo& g = tier->gifts[static_cast<size_t>(j)];
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(g.int2);
    if (!item) return;  // an empty popup
    // The texts make room for the icon: one of 60 by 60 moves the name to x 75 and the
    // description's top to 73. Without an icon the name starts at x 5.
    float below = 135;
    float right = 5;
    if (Sprite* icon = itemIcon(g)) {
        icon->setAnchorPoint(Point(0, 1));
        icon->setPosition(5, 135);
        popup->addChild(icon, 1);
        below -= icon->getContentSize().height;
        right += icon->getContentSize().width + 10;
    }
    addLabel(popup, item->name, "Arial", 12, getCCC3ByColorId(static_cast<unsigned char>(item->quality)),
             {Point(right, 135), {0, 1}, 1});
    addLabel(popup, strFormat("%s%d\n%s%s", CCLocalizedString("NUMBER"), g.int1, CCLocalizedString("TASK_DESC_1"),
                              item->description.c_str()),
             "Arial", 12, kWhite, {Point(5, below - 2), {0, 1}, 1}, 190);
}

void ReActivityLayer::singleScrollEnd(SingleScrollLayer* strip) {
    if (strip == items_) closePopup();
}

// Clears popup_ first, so a repeated call does nothing. The reference taken at opening is released
// only after the dismissal has been started, which keeps the pointer valid for that call.
void ReActivityLayer::closePopup() {
    if (!popup_) return;
    CCModalLayer* popup = popup_;
    popup_ = nullptr;
    popup->dimiss(0.1f);
    popup->release();
}

// The text, its plate and the gift strip are created on the first choice after a rebuild and
// reused for later ones.
void ReActivityLayer::loadActivityGift() {
    const ReActivityInfo* tier = tierAt(selected_);
    const RmsMarketItemInfo* item = tier ? RmsMarketItemData::instance()->getRmsMarketItemInfo(tier->int1) : nullptr;
    if (!tier || !item) return;
    const std::string text = tier->text1 + item->description;
    if (!tierText_) {
        Sprite* plate = addPicture(this, "8201", {Point(30, 125), {0, 0.5f}, 1});
        // Remembered because the plate is not created again when another tier is chosen. Width 0
        // stands for a missing plate, and the text is then not shrunk.
        tierPlateWidth_ = plate ? plate->getContentSize().width : 0;
        tierText_ = addLabel(this, text, "Arial", 12, kWhite, {Point(30, 125), {0, 0.5f}, 2});
    } else {
        tierText_->setString(text);
        tierText_->setPosition(30, 125);
    }
    if (tierPlateWidth_ > 0) shrinkToWidth(tierText_, tierPlateWidth_ - 4);
    const float w = Director::instance()->getWinSize().width;
    if (!items_) {
        addBox(this, "27001", Size(w - 60, 60), {Point(30, 55), {0, 0}, 1});
        items_ = SingleScrollLayer::create();
        if (!items_) return;
        items_->setDelegate(this);
        items_->setIsHasFrame(false);
        items_->setNeedArrow(false);
        items_->setShowTip(true);
        items_->setShowRect(Rect(30, 55, w - 60, 60));
        addChild(items_, 2);
    }
    items_->setIsOnlyShow(true);
    // Refills the reused strip with the new tier's number of gifts; the cells themselves come from
    // singleScrollLoad.
    items_->loadSingleScroll(static_cast<int>(tier->gifts.size()), kSingleChooseNone, false);
}

void ReActivityLayer::rechargeCallBack(Object*) {
    // The top-up button leads to the window's first tab.
    if (window_) window_->setCurTabIndex(0);
}

void ReActivityLayer::receiveCallBack(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    // A sender that is no node gives -1, for which tierAt returns null, so the press is ignored.
    const int index = node ? node->getTag() - kTagClaimBase : -1;
    const ReActivityInfo* tier = tierAt(index);
    // One claim at a time: a value of 0 or more in claiming_ means an answer is still awaited, and
    // further presses do nothing.
    if (!tier || claiming_ >= 0) return;
    selected_ = claiming_ = index;
    // The id is copied out of the tier, so the lambda does not depend on a pointer into the list.
    const int16_t id = tier->short1;
    gate_.send([id] { GameAction::Instance()->Action1107(id, 0); });
}

void ReActivityLayer::cmdHandle(ByteArray* reply) {
    if (!reply || (reply->cmd != kActivity && reply->cmd != kClaim)) return;
    // The gate hears the reply before the visibility test, so its own state moves on even when
    // nothing is drawn.
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (!heard || !TabModelLayer::isShownOnTop(this)) return;
    RetainGuard<ReActivityLayer> keep(this);
    if (reply->cmd == kActivity) {
        loadReActivity();
        return;
    }
    // An accepted 1107 reply that does not answer this layer's own request must not mark a tier as
    // claimed.
    if (heard != ReplyGate::kOwnAnswer || claiming_ < 0) return;
    const int tier = claiming_;
    // Released before the result is read, so a refused claim can be tried again at once.
    claiming_ = -1;
    const ReplyResult result = readResult(reply);
    toast(result.message);
    std::vector<ReActivityInfo>& tiers = ReActivityData::instance()->activities;
    // The index is checked against the list as it is now, because the list may have changed since
    // the claim was sent.
    if (!result.ok() || !tiers_ || tier < 0 || tier >= static_cast<int>(tiers.size())) return;
    // Claimed at once, without waiting for the next 1106.
    ReActivityInfo claimed = tiers[static_cast<size_t>(tier)];
    claimed.byte1 = 2;
    tiers[static_cast<size_t>(tier)] = claimed;
    // Redraws just this cell through singleScrollLoad, which now finds byte1 at 2 and shows the
    // disabled button with the claimed caption.
    tiers_->updateObjectByIndex(tier);
}

void ReActivityLayer::notifyResponseState(ByteArray* reply) {
    // A failed request frees the claim, or no other tier could be claimed afterwards. Failures
    // that the gate does not recognise leave it pending.
    if (gate_.failed(reply)) claiming_ = -1;
}

// The recharge window's activity tab.
engine::Node* makeRechargeActivityTab(TabModelLayer* window, int) {
    // The new layer becomes the window's child here; with a null window it is returned without a
    // parent.
    ReActivityLayer* layer = ReActivityLayer::create(window);
    if (layer && window) window->addChild(layer, 0);
    return layer;
}
