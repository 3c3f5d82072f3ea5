/*
 * Shows a boss activity's points ranking on the left and its rewards, claim button or hint on the
 * right. Entering the layer sends request 3514, and its reply redraws both halves from the shared
 * BossPointData record. The claim button sends 3515, and a successful answer to it asks for 3514
 * again, so the screen changes only through that one path. Touching a reward icon opens an item
 * popup that lasts until the touch ends, the right half is rebuilt or the layer goes away.
 */
#include "game/GameUI/BossModel/BossActivityLayer.h"

#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BossPointData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

// Id 0 means no item and skips the table; callers also handle a null result for other ids.
const RmsMarketItemInfo* item(int id) {
    return id == 0 ? nullptr : RmsMarketItemData::instance()->getRmsMarketItemInfo(id);
}

// An invisible button over an icon, tagged with its item id, reporting its touches.
void addItemTouch(Node* parent, Node* icon, int itemId, CCButtonDelegate* delegate) {
    if (!parent || !icon) return;
    CCButton* area = getButton(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kButtonPriority, "STLiti",
                               16, false);
    if (!area) return;
    const Size s = icon->getContentSize();
    area->setContentSize(s);
    const Point a = icon->getAnchorPoint();
    // Moves from the icon's anchor to its middle, whatever the anchor is. An icon of 40 by 40 at
    // (50, 200) with anchor (0, 1) gives x = 50 + 0.5 * 40 = 70 and y = 200 - 0.5 * 40 = 180.
    area->setPosition(icon->getPositionX() + (0.5f - a.x) * s.width, icon->getPositionY() + (0.5f - a.y) * s.height);
    area->setDelegate(delegate);
    // The item id travels as the tag, which CCButtonTouchBegan reads back to find the item. Order
    // 5 puts the touch area above the icon.
    parent->addChild(area, 5, itemId);
}

}  // namespace

// Does nothing more if onExit has already closed the popup, because closePopup clears the pointer.
BossActivityLayer::~BossActivityLayer() { closePopup(); }

// Builds only the fixed frame: boxes, title, empty list and the right_ container. The contents
// wait for the first 3514 reply.
bool BossActivityLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1010", Size(win.width - 2, 280), {Point(win.width / 2, 142)});
    addLabel(this, CCLocalizedString("POINT_LIST_TITLE"), "Arial", 14, kWhite, {Point(10, 254), {0, 0}, 1});
    list_ = CCMyListView::create(nullptr, Size(220, 240), 4, nullptr);
    if (list_) {
        list_->setAnchorPoint(Point(0, 0));
        list_->setPosition(10, 10);
        addChild(list_, 1);
    }
    addBox(this, "1009", Size(240, 264), {Point(234, 10), {0, 0}});
    // Holds what loadRight draws and is emptied on each redraw, so anything that must last belongs
    // on the layer instead.
    right_ = Node::create();
    right_->setContentSize(Size(240, 256));
    right_->setAnchorPoint(Point(0, 0));
    right_->setPosition(240, 10);
    addChild(right_, 2);
    return true;
}

void BossActivityLayer::onEnter() {
    Layer::onEnter();
    // Comes before the request so that the layer is already listening when the answer arrives.
    IntoDealNetCommand();
    sendPoints();
}

void BossActivityLayer::onExit() {
    LeaveNetCommand();
    // The popup is shown as its own modal layer, not added as a child here, so it would not leave
    // along with this one.
    closePopup();
    Layer::onExit();
}

void BossActivityLayer::tabShown(TabModelLayer*, int) {
    // The first call only sets the flag, since onEnter sends the opening request; later showings
    // of the tab refresh the points.
    if (shownBefore_) sendPoints();
    shownBefore_ = true;
}

void BossActivityLayer::sendPoints() {
    gate_.send([] { GameAction::Instance()->Action3514(); });
}

void BossActivityLayer::cmdHandle(ByteArray* reply) {
    const ReplyGate::Heard heard = gate_.hear(reply);
    // Replies the gate does not accept stop here. A 3514 it accepts redraws the screen whoever
    // asked for it, while a 3515 must also be the answer to this layer's own request.
    if (!heard) return;
    if (reply->cmd == 3514) {
        loadLeft();
        loadRight();
    } else if (reply->cmd == 3515 && heard == ReplyGate::kOwnAnswer) {
        const ReplyResult r = readResult(reply);
        // A refused claim leaves the screen as it was, and its message, if there is one, is still
        // shown as a tip.
        if (r.ok()) sendPoints();
        if (!r.message.empty()) TipsActionLayer::ShowTips(r.message, 0.5f, 13, kWhite, "w_2004");
    }
}

void BossActivityLayer::btnCallBack(Object*) {
    // Copied at the press and captured by value, so a later change to the shared record cannot
    // alter the request.
    const int16_t id = BossPointData::instance()->short1;
    gate_.send([id] { GameAction::Instance()->Action3515(id); });
}

void BossActivityLayer::loadLeft() {
    if (!list_) return;
    // Without this each 3514 reply would append the ranking again below the old rows. With no
    // points the list simply ends up empty.
    list_->removeAllCell();
    const Size cellSize = list_->getSizeOfCell();
    for (const BossPointInfo& p : BossPointData::instance()->points) {
        auto* cell = new CCMyListViewCell();
        cell->init();
        cell->setContentSize(cellSize);
        const float mid = cellSize.height / 2;
        addBox(cell, "3006", cellSize, {Point(cellSize.width / 2, mid)});
        if (Sprite* badge = addPicture(cell, "8061", {Point(30, mid), {0.5f, 0.5f}, 1})) {
            // Scales the badge to 40 wide, so one of 80 gets 0.5; the width test avoids dividing
            // by zero.
            if (badge->getContentSize().width > 0) badge->setScale(40 / badge->getContentSize().width);
        }
        addLabel(cell, strFormatChecked(CCLocalizedString("RANKING_WITH_VALUE"), p.int1), "Arial", 12, kWhite,
                 {Point(30, mid), {0.5f, 0.5f}, 2});
        if (Sprite* head = getHeadCCSprite(p.name.c_str(), 0, true, 4, 0)) {
            head->setPosition(80, mid + 2);
            cell->addChild(head, 1);
        }
        addLabel(cell, p.text1, "Arial", 12, kWhite, {Point(110, 40), {0, 0}, 2});
        addLabel(cell, strFormatChecked(CCLocalizedString("POINT_WITH_VALUE"), p.int2), "Arial", 12, kWhite,
                 {Point(110, 16), {0, 0}, 2});
        list_->addCell(cell);
    }
    list_->redrawList();
}

void BossActivityLayer::loadRight() {
    if (!right_) return;
    // The touch areas are about to be removed, and a removed button may never report the end of
    // its touch, which would leave its popup open.
    closePopup();
    right_->removeAllChildren();
    const BossPointData* d = BossPointData::instance();
    const Size size = right_->getContentSize();
    const float w = size.width, h = size.height;
    LabelTTF* headline = addLabel(right_, strFormatChecked(CCLocalizedString("BOSS_ACTIVITY_LABEL_WITH_VALUE"), d->int1, d->int2),
                                  "Arial", 15, kBrown, {Point(0, h), {0, 1}}, w);
    // The headline wraps at width w, so its height varies with the text. With h = 256 and a
    // headline 36 high, the next row starts at y = 220.
    float y = h - (headline ? headline->getContentSize().height : 0);
    // Null for id 0 or an unknown item, which leaves out the whole next-reward block and later
    // changes where the hint goes.
    const RmsMarketItemInfo* next = item(d->int3);
    if (next) {
        LabelTTF* caption = addLabel(right_, CCLocalizedString("BOSS_NEXT_REWARD"), "Arial", 15, kWhite, {Point(0, y), {0, 1}});
        const float x = caption ? caption->getContentSize().width : 0;
        if (Sprite* icon = getShopCCSprite(next->icon.c_str(), next->id, true, -1)) {
            icon->setAnchorPoint(Point(0, 1));
            icon->setPosition(x, y);
            right_->addChild(icon, 1);
            addItemTouch(right_, icon, next->id, this);
            const Size s = icon->getContentSize();
            addLabel(right_, d->text1, "Arial", 15, kWhite, {Point(x + s.width + 2, y - s.height), {0, 0}});
            // Moves down only when an icon was drawn: from y = 220 an icon 48 high puts the
            // required-points line at 172, otherwise it stays level with the caption.
            y -= s.height;
        }
        addLabel(right_, strFormatChecked(CCLocalizedString("BOSS_NEXT_REQUIRED_POINTS"), d->int4), "Arial", 15, kWhite,
                 {Point(0, y), {0, 1}});
    }
    // Both values must be set to offer a claim. The button appears even if the item lookup below
    // fails, and text3 is then drawn beside the ready icon or not at all, since the return skips
    // the hint.
    if (d->short1 != 0 && d->int5 != 0) {
        LabelTTF* caption = addLabel(right_, d->text2, "Arial", 15, kWhite, {Point(0, 120), {0, 1}});
        const float captionY = caption ? 120 - caption->getContentSize().height : 120;
        if (const RmsMarketItemInfo* ready = item(d->int5)) {
            if (Sprite* icon = addPicture(right_, ready->icon.c_str(), {Point(80, captionY - 20), {0, 1}, 1})) {
                addItemTouch(right_, icon, ready->id, this);
                const Size s = icon->getContentSize();
                addLabel(right_, d->text3, "Arial", 15, kWhite, {Point(80 + s.width + 2, captionY - 20 - s.height), {0, 0}});
            }
        }
        if (CCButton* claim = captionButton(this, sel(&BossActivityLayer::btnCallBack), "ACTIVITY_REWARDS_GET")) {
            claim->setPosition(160, 24);
            right_->addChild(claim, 3, kTagClaim);
        }
        return;
    }
    // The hint alone: centred with nothing else, under the next reward, or
    // at the origin when an item waits without its activity.
    Place at{Point(w / 2, h / 2), {0.5f, 0.5f}, 1, kTagHint};
    // With int5 set, getting here means short1 is 0. This case is tested first, so it wins even
    // when a next reward is shown.
    if (d->int5 != 0) at = {Point(0, 0), {0, 0}, 1, kTagHint};
    else if (next) at = {Point(w / 2, 80), {0.5f, 0.5f}, 1, kTagHint};
    addLabel(right_, d->text3, "Arial", 20, kWhite, at);
}

void BossActivityLayer::CCButtonTouchBegan(CCButton* button) {
    // One popup at a time: a second touch is ignored while the first popup is open.
    if (popup_ || !button) return;
    const RmsMarketItemInfo* info = item(button->getTag());
    if (!info) return;
    auto* modal = new CCModalLayer(Rect(0, 0, 170, 120));
    modal->setTouchEnabled(true);
    modal->show(false);
    popup_ = modal;
    // This layer's own reference, paired with the release in closePopup; it keeps popup_ valid
    // even if the modal layer is dismissed elsewhere.
    popup_->retain();
    addBox(popup_, "6022", Size(170, 120), {Point(85, 60)});
    Sprite* icon = getShopCCSprite(info->icon.c_str(), 0, true, info->quality);
    float below = 115;
    if (icon) {
        icon->setAnchorPoint(Point(0, 1));
        icon->setPosition(5, 115);
        popup_->addChild(icon, 1);
        // An icon 50 by 50 puts the description's top at 115 - 50 = 65 and the name at x = 5 + 50
        // + 2 = 57.
        below = 115 - icon->getContentSize().height;
    }
    const float nameX = icon ? 5 + icon->getContentSize().width + 2 : 5;
    addLabel(popup_, info->name, "Arial", 12, kWhite, {Point(nameX, 115), {0, 1}, 1}, 160);
    addLabel(popup_, info->description, "Arial", 12, kWhite, {Point(5, below), {0, 1}, 1}, 160);
}

void BossActivityLayer::CCButtonTouchEnded(CCButton*) { closePopup(); }

void BossActivityLayer::closePopup() {
    if (!popup_) return;
    CCModalLayer* popup = popup_;
    // Cleared before the dismissal, so a call that comes back here meanwhile finds nothing to
    // close and cannot release twice. The release comes last because the local pointer is used
    // until then.
    popup_ = nullptr;
    popup->dimiss(0.1f);
    popup->release();
}

// The boss window's activity tab, also the adventure's.
Node* makeBossActivityTab(TabModelLayer*, int) { return BossActivityLayer::create(); }
