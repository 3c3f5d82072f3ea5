/*
 * Lists the tasks held in QuickTaskData on the left and shows the chosen one's texts and button on
 * the right. Entering the scene sends Action1018; its reply runs loadLeft, which rebuilds the rows
 * and goes on through tableCellTouched to loadRight, so a tap and a reload fill the right side by
 * the same path. The claim button stores the task's id in claiming_ and starts a short timer,
 * after which showDropItem sends Action1019. A good reply to that requests 1018 again, which
 * brings the rows up to date. Replies that gate_ does not accept are dropped.
 */
#include "game/GameUI/TaskModel/QuickPassLayer.h"

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/QuickTaskData.h"
#include "game/data/RecordReader.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Sizes the right-hand box and right_ alike, and loadRight measures its layout from it, so a
// change here moves all three together.
constexpr Size kPanel{260, 268};
constexpr Size kListSize{194, 228};
constexpr ccColor3B kTitleColour{255, 244, 1};
constexpr ccColor3B kTitleStroke{94, 28, 28};

}  // namespace

QuickPassLayer::~QuickPassLayer() {
    safeRelease(highlight_);
}

bool QuickPassLayer::init() {
    if (!Layer::init()) return false;
    const float w = Director::instance()->getWinSize().width;
    setContentSize(Size(w, 290));
    window_parts::addBox(this, "1010", Size(w - 2, 280), {Point(w / 2, 142)});
    window_parts::addBox(this, "1009", kPanel, {Point(w - 6, 8), Point(1, 0)});
    right_ = Node::create();
    right_->setContentSize(kPanel);
    // Anchored by its bottom right corner, as is the box behind it, so both keep their distance
    // from the right edge on any screen width.
    right_->setAnchorPoint(Point(1, 0));
    right_->setPosition(w - 10, 10);
    addChild(right_, 1);
    window_parts::addBox(this, "1009", Size(200, 234), {Point(108, 125)});
    list_ = CCMyListView::create(FIT_STR("27001", "png").c_str(), kListSize, 6, nullptr);
    if (list_) {
        // Half the list's size is taken off the centre of its box: 108 - 97 and 125 - 114 put the
        // corner at (11, 11).
        list_->setPosition(108 - kListSize.width / 2, 125 - kListSize.height / 2);
        list_->setTargetOftableCellTouchedTarget(this);
        list_->setSelectorOftableCellTouchedTarget(sel(&QuickPassLayer::tableCellTouched));
        addChild(list_, 1);
        const Size row = list_->getSizeOfCell();
        highlight_ = NineSliceSprite::create(FIT_STR("24012", "png"), Size(row.width + 4, row.height + 4));
        if (highlight_) {
            // The frame moves from row to row and has no parent while the rows are rebuilt.
            // Without this reference, taking it off a row could free it.
            highlight_->retain();
            highlight_->setPosition(row.width / 2, row.height / 2);
        }
    }
    window_parts::addPicture(this, "27004", {Point(108, 260)});
    if (CCLabelExtShadow* title = CCLabelExtShadow::create(CCLocalizedString("PASS_TASKS"), "STLiti", 26)) {
        title->setTextColor(kTitleColour);
        title->setStrokeColor(kTitleStroke);
        title->setPosition(108, 260);
        addChild(title, 2);
    }
    return true;
}

void QuickPassLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->Action1018(); });
}

void QuickPassLayer::onExit() {
    LeaveNetCommand();
    // A claim still waiting for its delay is dropped here, so no request goes out after the layer
    // has left the scene.
    unschedule(sel(&QuickPassLayer::showDropItem));
    Layer::onExit();
}

void QuickPassLayer::cmdHandle(ByteArray* reply) {
    if (!reply || !gate_.hear(reply)) return;
    if (reply->cmd == kReplyTasks) {
        loadLeft();
        return;
    }
    if (reply->cmd != kReplyClaim) return;
    // Takes the result off the front of the reply, so it must run before the item list is read.
    const ReplyResult res = readResult(reply);
    if (!res.ok()) {
        window_parts::toast(res.message);
        return;
    }
    std::vector<_MOVE_ITEM_INFO_> items;
    // The reads follow the order of the data, two ints and then a byte; swapping them would garble
    // this item and those after it.
    records::readList(*reply, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.id = b.read_int();
        item.count = b.read_int();
        item.kind = b.read_byte();
    });
    gate_.send([] { GameAction::Instance()->Action1018(); });
    playRainEffect();
    publicMoveItem(items);
}

void QuickPassLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

void QuickPassLayer::loadLeft() {
    if (!list_) return;
    // Taken off its row before the rows go, so that it is not torn down with them;
    // tableCellTouched puts it back.
    if (highlight_) highlight_->removeFromParent();
    list_->removeAllCell();
    const Size row = list_->getSizeOfCell();
    for (const QuickTaskInfo& t : QuickTaskData::instance()->tasks) {
        auto* cell = new CCMyListViewCell();  // the list's reference
        cell->setContentSize(row);
        window_parts::addBox(cell, "24011", Size(row.width - 2, row.height - 2), {Point(row.width / 2, row.height / 2)});
        // State 1 gives w_5013, 2 gives w_5012, 4 gives w_5012 in grey, and other values give a
        // row without an icon.
        Sprite* icon = t.short1 == kStateInProgress ? picture("w_5013")
                       : t.short1 == kStateFinished ? picture("w_5012")
                       : t.short1 == kStateClaimed  ? BYGraySprite::create(FIT_STR("w_5012", "png").c_str())
                                                    : nullptr;
        if (icon) {
            icon->setPosition(20, row.height / 2);
            cell->addChild(icon, 100, kTagIcon);
        }
        window_parts::addLabel(cell, t.text2, "Arial", 14, window_parts::kBlack,
                               {Point(36, row.height / 2), Point(0, 0.5f), 100, kTagName}, 120);
        list_->addCell(cell);
    }
    list_->redrawList();
    // The selection is restored by row number, not by task: with selected_ at 2 the third row is
    // chosen again, whatever it now holds. If there is no such row, the right side stays as it
    // was.
    if (CCListViewCell* chosen = list_->getCellAtIndex(static_cast<unsigned>(selected_))) tableCellTouched(chosen);
}

void QuickPassLayer::tableCellTouched(Object* sender) {
    auto* cell = dynamic_cast<CCListViewCell*>(sender);
    if (!cell) return;
    selected_ = static_cast<int>(cell->getIdx());
    if (highlight_) {
        // A node can have one parent at a time, so the frame leaves its old row first. Order 50
        // then keeps it beneath the icon and name, which sit at 100.
        highlight_->removeFromParent();
        cell->addChild(highlight_, 50);
    }
    loadRight(selected_);
}

void QuickPassLayer::loadRight(int index) {
    if (!right_) return;
    const std::vector<QuickTaskInfo>& tasks = QuickTaskData::instance()->tasks;
    // Checked before the panel is cleared, so an index out of range leaves the old details in
    // place.
    if (index < 0 || index >= static_cast<int>(tasks.size())) return;
    right_->removeAllChildren();
    const QuickTaskInfo& t = tasks[static_cast<size_t>(index)];
    std::string rewards;
    for (const std::string& line : t.texts) rewards += line + "\n";
    const std::pair<const char*, std::string> sections[] = {
        {"TASK_GOAL", t.text4 + "\n"}, {"TASK_DESC", t.text3 + "\n"}, {"TASK_REWARD", rewards}};
    // The sections are stacked downwards from here. Starting at 260, a bullet 16 high and a body
    // 40 high bring the next section to 260 - (16 + 2 + 40 + 4) = 198. A missing bullet or body
    // counts as height 0.
    float top = kPanel.height - 8;
    for (const auto& [key, text] : sections) {
        Sprite* bullet = picture("8052");
        float bulletHeight = 0;
        if (bullet) {
            bullet->setFlipX(true);
            bulletHeight = bullet->getContentSize().height;
            bullet->setAnchorPoint(Point(0, 0.5f));
            bullet->setPosition(8, top - bulletHeight / 2);
            right_->addChild(bullet);
        }
        window_parts::addLabel(right_, CCLocalizedString(key), "Arial", 13, window_parts::kWhite,
                               {Point(12, top - bulletHeight / 2), Point(0, 0.5f), 1});
        LabelTTF* body = window_parts::addLabel(right_, text, "Arial", 11, window_parts::kBlack,
                                                {Point(12, top - bulletHeight - 2), Point(0, 1), 1}, kPanel.width - 16);
        top -= bulletHeight + 2 + (body ? body->getContentSize().height : 0) + 4;
    }
    // A task in progress shows the claim button disabled and a finished one shows it enabled;
    // other states get the picture instead.
    if (t.short1 == kStateInProgress || t.short1 == kStateFinished) {
        CCButton* claim = window_parts::greyWhenDisabled(
            window_parts::captionButton(this, sel(&QuickPassLayer::btnCallBack), "ACTIVITY_REWARDS_GET", "20311", "20312"),
            "20311");
        if (claim) {
            claim->setPosition(kPanel.width / 2, 24);
            claim->setDisable(t.short1 != kStateFinished);
            right_->addChild(claim, 1, kTagClaim);
        }
    } else {
        window_parts::addPicture(right_, "20304", {Point(kPanel.width / 2, 24), Point(0.5f, 0.5f), 1, kTagDone});
    }
}

void QuickPassLayer::btnCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b || b->isDisabled()) return;
    const std::vector<QuickTaskInfo>& tasks = QuickTaskData::instance()->tasks;
    if (selected_ < 0 || selected_ >= static_cast<int>(tasks.size())) return;
    // The task claimed is the one shown at the press, whatever is touched
    // before the effect ends.
    claiming_ = tasks[static_cast<size_t>(selected_)].text1;
    // Together with the isDisabled check above, this stops a second press from starting another
    // claim during the delay.
    b->setDisable(true);
    if (Sprite* effect = getEffectSprite("491005001", 7, 0.15f)) {
        effect->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(effect, 10);
    }
    scheduleOnce(sel(&QuickPassLayer::showDropItem), kClaimDelay);
}

void QuickPassLayer::showDropItem(float) {
    if (claiming_.empty()) return;
    // The id is moved out and claiming_ cleared before sending, so a further call sends nothing.
    // The callback holds id by reference and may therefore run only until this function returns.
    const std::string id = claiming_;
    claiming_.clear();
    gate_.send([&] { GameAction::Instance()->Action1019(id.c_str()); });
}

// The tasks window's quick-pass tab.
engine::Node* makeQuickPassTab(TabModelLayer*, int) {
    return QuickPassLayer::create();
}
