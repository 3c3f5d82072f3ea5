#include "game/GameUI/FriendModel/EnemyLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/PlayerModel/PlayerEnterType.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/BattleData.h"
#include "game/data/FriendData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using friend_rows::friendAt;

EnemyLayer::~EnemyLayer() {
    if (!alert_) return;
    alert_->setDelegate(nullptr);
    alert_->release();
}

bool EnemyLayer::init() {
    if (!FriendPubliclayer::init()) return false;
    listHeight_ = 210;
    listY_ = 60;
    return true;
}

void EnemyLayer::initFriendInfo() {
    sendAction2001(2);
}

void EnemyLayer::deal2003Action() {
    initFriendInfo();
}

void EnemyLayer::loadOtherPrivate() {
    friend_rows::addHeader(this, Director::instance()->getWinSize().width - 60);
}

CCListViewCell* EnemyLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const FriendInfo* e = friendAt(static_cast<int>(i));
    if (!e) return nullptr;
    CCListViewCell* cell = view->dequeueCell();
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        cell->setContentSize(cellSize_);
        friend_rows::addRowBase(cell, cellSize_);
        if (LabelTTF* text = LabelTTF::create("", "Arial", 12, Size(), gl::TextHAlign::Left)) {
            text->setColor(kColorBlack);
            text->setAnchorPoint(Point(0, 1));
            cell->addChild(text, 1, friend_rows::kTagText);
        }
        friend_rows::layFromRight(
            cell, cellSize_,
            {{friend_rows::captionButton(this, sel(&EnemyLayer::revengeCallBack), "REVENGE_BT", true,
                                         friend_rows::kCellButtonPriority),
              kTagRevenge},
             {friend_rows::iconButton(this, sel(&EnemyLayer::deleteCallBack), "30002", "31003", "DELETE_BT",
                                      friend_rows::kCellButtonPriority),
              kTagDelete},
             {friend_rows::iconButton(this, sel(&EnemyLayer::lookCallBack), "30001", "31001", "LOOK_OVER",
                                      friend_rows::kCellButtonPriority),
              kTagLook}});
    }
    Node* frame = cell->getChildByTag(friend_rows::kTagHeadFrame);
    friend_rows::setHeadPicture(frame, e->headImage);
    if (auto* text = dynamic_cast<LabelTTF*>(cell->getChildByTag(friend_rows::kTagText))) {
        const float x0 = frame ? frame->getPosition().x + frame->getContentSize().width / 2 + 5 : 5;
        text->setPosition(x0, cellSize_.height - 10);
        text->setString(strFormat("%s\n%s：%d\n%s：%d", e->roleName.c_str(), CCLocalizedString("LEVEL"),
                                  e->level, CCLocalizedString("FIGHTING_STRENGTH"), e->fightStrength));
    }
    for (int tag : {kTagRevenge, kTagDelete, kTagLook})
        if (auto* b = dynamic_cast<CCButton*>(cell->getChildByTag(tag)))
            b->setButtonTagVal(tag + static_cast<int>(i));
    changeTimerLable(cell, i);
    return cell;
}

void EnemyLayer::changeTimerLable(CCListViewCell* cell, unsigned row) {
    const FriendInfo* e = friendAt(static_cast<int>(row));
    if (!cell || !e) return;
    friend_rows::showCooldown(cell, dynamic_cast<CCButton*>(cell->getChildByTag(kTagRevenge)), kTagTimerBase,
                              row, e->cooldown, "REVENGE_BT", this);
}

void EnemyLayer::redrawRow(int row) {
    if (listView_ && row >= 0 && listView_->cellAtIndex(static_cast<unsigned>(row)))
        listView_->updateCellAtIndex(static_cast<unsigned>(row));
}

void EnemyLayer::timerEnd(CCTimerLabel* label) {
    if (!label || !isShown()) return;
    const int row = label->getTag() - kTagTimerBase;
    FriendInfo* e = friendAt(row);
    if (!e) return;
    e->cooldown = 0;
    redrawRow(row);
}

void EnemyLayer::revengeCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int row = b ? b->getButtonTagVal() - kTagRevenge : -1;
    const FriendInfo* e = friendAt(row);
    if (!e) return;
    revengeRow_ = row;
    GameAction::Instance()->Action3004(e->userId, kRevengeAttack, 0);
}

void EnemyLayer::deleteCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int row = b ? b->getButtonTagVal() - kTagDelete : -1;
    const FriendInfo* e = friendAt(row);
    if (!e) return;
    CCAlertLayer* alert = CCAlertLayer::create();
    if (!alert) return;
    if (alert_) {  // closed some other way
        alert_->setDelegate(nullptr);
        alert_->release();
    }
    alert_ = alert;
    alert_->retain();
    alert_->setDelegate(this);
    alert_->setTag(row);
    alert_->loadAlertLayer(
        strFormatChecked(CCLocalizedString("DELETD_FRIEND_HINT"), CCLocalizedString("ENEMY_BT"), e->roleName),
        "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
}

void EnemyLayer::pressSure(CCAlertLayer* alert) {
    if (const FriendInfo* e = alert ? friendAt(alert->getTag()) : nullptr) sendAction2003(4, e->userId);
}

void EnemyLayer::pressClose(CCAlertLayer* alert) {
    if (!alert || alert != alert_) return;
    alert_ = nullptr;
    alert->release();
}

void EnemyLayer::lookCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const FriendInfo* e = friendAt(b ? b->getButtonTagVal() - kTagLook : -1);
    if (!e) return;
    LeaveNetCommand();
    friend_rows::openProfile(childWindow_, kPlayerEnterEnemy, e->userId, e->short1, this);
}

void EnemyLayer::tabModalLayerCloseBack() {
    childWindow_.closed();
    IntoDealNetCommand();
    sendAction2001(2);
}

void EnemyLayer::cmdHandle(ByteArray* reply) {
    if (!reply || !isShown()) return;
    FriendPubliclayer::cmdHandle(reply);
    if (reply->cmd != kReplyFight) return;
    // The dispatcher has read the fight; a refused one carries only its message.
    const BattleData* fight = BattleData::instance();
    if (fight->result != 0) {
        friend_rows::toast(fight->message);
        return;
    }
    sendAction2001(2);
    StaticData::instance()->battleType = kPlayerFightType;
    SceneControl::instance()->changeLayer(1);
}
