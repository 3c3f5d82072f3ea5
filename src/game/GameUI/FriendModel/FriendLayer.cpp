/*
 * Runs the friends list and its interactions. A press finds its entry through the button's tag,
 * notes what was asked for in interactKind_ and interactRow_, and sends the request through gate_.
 * The reply arrives in onReply, which uses those two fields to decide what to update: one entry's
 * cool-down and its row, or the whole list. The countdown in a row is always drawn from the
 * cool-down stored in the entry, so the entry has to change before the row is redrawn.
 */
#include "game/GameUI/FriendModel/FriendLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/AddFriendLayer.h"
#include "game/GameUI/LeaveMsgLayer/LeaveMsgLayer.h"
#include "game/GameUI/PlayerModel/PlayerEnterType.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/FriendData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using friend_rows::friendAt;

namespace {

constexpr int kHeaderPriority = -128;
constexpr float kHeaderGap = 30;
constexpr float kHeaderTextWidth = 180;
constexpr Size kTextBox{80, 70};

}  // namespace

bool FriendLayer::init() {
    return initList(210, 60);
}

void FriendLayer::initFriendInfo() {
    sendAction2001(1);
}

// Builds what stands above the list: the header text and the two buttons, which stay null in their
// fields if they can't be made.
void FriendLayer::loadOtherPrivate() {
    friend_rows::addHeader(this, kHeaderTextWidth);
    const float w = Director::instance()->getWinSize().width;
    addFriendButton_ =
        window_parts::captionButton(this, sel(&FriendLayer::addFriendCallBack), "TIANJIAHAOYOU", "20301",
                                    "20302", nullptr, 16, kHeaderPriority);
    allInteractButton_ =
        window_parts::captionButton(this, sel(&FriendLayer::aKeyInteracCallBack), "AKEY_INTERAC_BT", "20301",
                                    "20302", nullptr, 16, kHeaderPriority);
    // Lays the buttons from the right edge inwards. With a window 480 wide and buttons 80 wide,
    // add-friend is centred at 430, right moves from 470 to 360, and interact-with-all is centred
    // at 320. A missing button takes up no space.
    float right = w - 10;
    for (CCButton* b : {addFriendButton_, allInteractButton_}) {
        if (!b) continue;
        const Size bs = b->getContentSize();
        b->setPosition(right - bs.width / 2, friend_rows::kHeaderY);
        addChild(b, 1);
        right -= bs.width + kHeaderGap;
    }
}

CCListViewCell* FriendLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const FriendInfo* e = friendAt(static_cast<int>(i));
    bool fresh = false;
    CCListViewCell* cell = e ? friend_rows::rowCell(view, cellSize_, &fresh) : nullptr;
    if (!cell) return nullptr;
    // Children are made once per cell and found by tag on later fills.
    if (fresh) {
        if (CCLabelExtHTML* text = CCLabelExtHTML::create("", kTextBox, 0, "Arial", 12, kColorBlack)) {
            text->setAnchorPoint(Point(0, 1));
            text->setPosition(friend_rows::textLeft(cell), cellSize_.height - 10);
            cell->addChild(text, 1, friend_rows::kTagText);
        }
        friend_rows::layFromRight(
            cell, cellSize_,
            {{window_parts::captionButton(this, sel(&FriendLayer::interacCallBack), "INTERAC_BT", "20301",
                                          "20302", "20303", 16, friend_rows::kCellButtonPriority),
              kTagInteract},
             {friend_rows::iconButton(this, sel(&FriendLayer::lookCallBack), "30001", "31001", "LOOK_OVER",
                                      friend_rows::kCellButtonPriority),
              kTagLook},
             {friend_rows::iconButton(this, sel(&FriendLayer::leaveMsgCallBack), "30002", "31002",
                                      "LEVEL_MSG", friend_rows::kCellButtonPriority),
              kTagLeaveMsg}});
    }
    friend_rows::setHeadPicture(cell->getChildByTag(friend_rows::kTagHeadFrame), e->headImage);
    // The inner call must come first: it sets the text and returns the value by which the label
    // then places its children.
    if (auto* text = dynamic_cast<CCLabelExtHTML*>(cell->getChildByTag(friend_rows::kTagText)))
        text->reSetChildPosition(text->setUrlString(friend_rows::playerSummary(*e, true)));
    friend_rows::setRowTags(cell, i, {kTagInteract, kTagLook, kTagLeaveMsg});
    // Needed on every fill, as a reused cell may still carry the countdown of another row.
    changeTimerLable(cell, i);
    return cell;
}

// The countdown is identified by kTagTimerBase and the row; timerEnd passes the same base on to
// endCooldown, so the two must agree.
void FriendLayer::changeTimerLable(CCListViewCell* cell, unsigned row) {
    const FriendInfo* e = friendAt(static_cast<int>(row));
    if (!cell || !e) return;
    friend_rows::showCooldown(cell, dynamic_cast<CCButton*>(cell->getChildByTag(kTagInteract)), kTagTimerBase,
                              row, e->cooldown, "INTERAC_BT", this);
}

void FriendLayer::timerEnd(CCTimerLabel* label) {
    endCooldown(label, kTagTimerBase);
}

// opType 1 interacts with the player defUserId, 2 with all friends, where the id is passed as 0.
// The type is cut to one byte, so it has to stay within 0 to 255.
void FriendLayer::sendAction2002(int opType, int defUserId) {
    gate_.send([&] { GameAction::Instance()->Action2002(static_cast<uint8_t>(opType), defUserId); });
}

void FriendLayer::interacCallBack(Object* sender) {
    int row = -1;
    const FriendInfo* e = friend_rows::rowOf(sender, kTagInteract, &row);
    if (!e) return;
    // Both fields are set before the request goes out, since onReply reads them to tell what the
    // answer belongs to.
    interactRow_ = row;
    interactKind_ = kKindOne;
    sendAction2002(1, e->userId);
}

void FriendLayer::aKeyInteracCallBack(Object*) {
    interactKind_ = kKindAll;
    sendAction2002(2, 0);
}

void FriendLayer::lookCallBack(Object* sender) {
    if (const FriendInfo* e = friend_rows::rowOf(sender, kTagLook)) lookAt(*e, kPlayerEnterFriend, this);
}

void FriendLayer::leaveMsgCallBack(Object* sender) {
    const FriendInfo* e = friend_rows::rowOf(sender, kTagLeaveMsg);
    if (!e) return;
    // The recipient is set before init runs, so it is already known while the window is built. If
    // init fails, release gives up the reference that new created.
    auto* window = new LeaveMsgLayer();
    window->setPlayerUsername(e->roleName);
    window->setPlayerUserID(e->userId);
    window->setPlayerUserQuhao(e->short1);
    if (!window->init()) window->release();
}

void FriendLayer::addFriendCallBack(Object*) {
    AddFriendLayer* window = AddFriendLayer::create();
    if (!window) return;
    // Comes after the null check, so a window that can't be created leaves this tab as it was.
    LeaveNetCommand();
    childWindow_.open(window, this);
}

void FriendLayer::tabModalLayerCloseBack() {
    childWindowClosed();
}

void FriendLayer::onReply(ByteArray* reply) {
    FriendPubliclayer::onReply(reply);
    if (reply->cmd != kReplyInteract) return;
    // Values are taken from the reply in the order they lie there: the result first, then the
    // cool-down, which is read whatever the result or the kind of request.
    const ReplyResult r = readResult(reply);
    const int cooldown = reply->read_int();
    if (r.ok() && interactKind_ == kKindOne) {
        if (FriendInfo* e = friendAt(interactRow_)) {
            e->cooldown = cooldown;
            redrawRow(interactRow_);
        }
    } else if (r.ok() && interactKind_ == kKindAll) {
        // One cool-down value can't update all entries here, so the list is requested anew.
        sendAction2001(1);
    }
    // The message is shown on success and on failure.
    friend_rows::toast(r.message);
}
