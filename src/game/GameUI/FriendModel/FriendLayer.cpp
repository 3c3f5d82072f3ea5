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
    if (!FriendPubliclayer::init()) return false;
    listHeight_ = 210;
    listY_ = 60;
    return true;
}

void FriendLayer::initFriendInfo() {
    sendAction2001(1);
}

void FriendLayer::loadOtherPrivate() {
    friend_rows::addHeader(this, kHeaderTextWidth);
    const float w = Director::instance()->getWinSize().width;
    addFriendButton_ = friend_rows::captionButton(this, sel(&FriendLayer::addFriendCallBack), "TIANJIAHAOYOU",
                                                  false, kHeaderPriority);
    allInteractButton_ = friend_rows::captionButton(this, sel(&FriendLayer::aKeyInteracCallBack),
                                                    "AKEY_INTERAC_BT", false, kHeaderPriority);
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
    if (!e) return nullptr;
    CCListViewCell* cell = view->dequeueCell();
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        cell->setContentSize(cellSize_);
        friend_rows::addRowBase(cell, cellSize_);
        if (CCLabelExtHTML* text = CCLabelExtHTML::create("", kTextBox, 0, "Arial", 12, kColorBlack)) {
            text->setAnchorPoint(Point(0, 1));
            cell->addChild(text, 1, friend_rows::kTagText);
        }
        friend_rows::layFromRight(
            cell, cellSize_,
            {{friend_rows::captionButton(this, sel(&FriendLayer::interacCallBack), "INTERAC_BT", true,
                                         friend_rows::kCellButtonPriority),
              kTagInteract},
             {friend_rows::iconButton(this, sel(&FriendLayer::lookCallBack), "30001", "31001", "LOOK_OVER",
                                      friend_rows::kCellButtonPriority),
              kTagLook},
             {friend_rows::iconButton(this, sel(&FriendLayer::leaveMsgCallBack), "30002", "31002",
                                      "LEVEL_MSG", friend_rows::kCellButtonPriority),
              kTagLeaveMsg}});
    }
    Node* frame = cell->getChildByTag(friend_rows::kTagHeadFrame);
    friend_rows::setHeadPicture(frame, e->headImage);
    if (auto* text = dynamic_cast<CCLabelExtHTML*>(cell->getChildByTag(friend_rows::kTagText))) {
        const float x0 = frame ? frame->getPosition().x + frame->getContentSize().width / 2 + 5 : 5;
        text->setPosition(x0, cellSize_.height - 10);
        text->reSetChildPosition(text->setUrlString(
            strFormat("%s\n%s：%d\n%s：%d", e->roleName.c_str(), CCLocalizedString("LEVEL"), e->level,
                      CCLocalizedString("FIGHTING_STRENGTH"), e->fightStrength)));
    }
    for (int tag : {kTagInteract, kTagLook, kTagLeaveMsg})
        if (auto* b = dynamic_cast<CCButton*>(cell->getChildByTag(tag)))
            b->setButtonTagVal(tag + static_cast<int>(i));
    changeTimerLable(cell, i);
    return cell;
}

void FriendLayer::changeTimerLable(CCListViewCell* cell, unsigned row) {
    const FriendInfo* e = friendAt(static_cast<int>(row));
    if (!cell || !e) return;
    friend_rows::showCooldown(cell, dynamic_cast<CCButton*>(cell->getChildByTag(kTagInteract)), kTagTimerBase,
                              row, e->cooldown, "INTERAC_BT", this);
}

void FriendLayer::redrawRow(int row) {
    if (listView_ && row >= 0 && listView_->cellAtIndex(static_cast<unsigned>(row)))
        listView_->updateCellAtIndex(static_cast<unsigned>(row));
}

void FriendLayer::timerEnd(CCTimerLabel* label) {
    // A hidden tab's rows may already be another list's.
    if (!label || !isShown()) return;
    const int row = label->getTag() - kTagTimerBase;
    FriendInfo* e = friendAt(row);
    if (!e) return;
    e->cooldown = 0;
    redrawRow(row);
}

void FriendLayer::sendAction2002(int opType, int defUserId) {
    GameAction::Instance()->Action2002(static_cast<uint8_t>(opType), defUserId);
}

void FriendLayer::interacCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int row = b ? b->getButtonTagVal() - kTagInteract : -1;
    const FriendInfo* e = friendAt(row);
    if (!e) return;
    interactRow_ = row;
    interactKind_ = kKindOne;
    sendAction2002(1, e->userId);
}

void FriendLayer::aKeyInteracCallBack(Object*) {
    interactKind_ = kKindAll;
    sendAction2002(2, 0);
}

void FriendLayer::lookCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const FriendInfo* e = friendAt(b ? b->getButtonTagVal() - kTagLook : -1);
    if (!e) return;
    LeaveNetCommand();
    friend_rows::openProfile(childWindow_, kPlayerEnterFriend, e->userId, e->short1, this);
}

void FriendLayer::leaveMsgCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const FriendInfo* e = friendAt(b ? b->getButtonTagVal() - kTagLeaveMsg : -1);
    if (!e) return;
    auto* window = new LeaveMsgLayer();
    window->setPlayerUsername(e->roleName);
    window->setPlayerUserID(e->userId);
    window->setPlayerUserQuhao(e->short1);
    if (!window->init()) window->release();
}

void FriendLayer::addFriendCallBack(Object*) {
    AddFriendLayer* window = AddFriendLayer::create();
    if (!window) return;
    LeaveNetCommand();
    childWindow_.open(window, this);
}

void FriendLayer::tabModalLayerCloseBack() {
    childWindow_.closed();
    IntoDealNetCommand();
    sendAction2001(1);
}

void FriendLayer::cmdHandle(ByteArray* reply) {
    if (!reply || !isShown()) return;
    FriendPubliclayer::cmdHandle(reply);
    if (reply->cmd != kReplyInteract) return;
    const friend_rows::Result r = friend_rows::readResult(reply);
    const int cooldown = reply->read_int();
    if (r.ok() && interactKind_ == kKindOne) {
        if (FriendInfo* e = friendAt(interactRow_)) {
            e->cooldown = cooldown;
            redrawRow(interactRow_);
        }
    } else if (r.ok() && interactKind_ == kKindAll) {
        sendAction2001(1);
    }
    friend_rows::toast(r.message);
}
