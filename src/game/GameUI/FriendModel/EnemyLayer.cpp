/*
 * Fills the shared friend list with enemies and handles the revenge, delete and look buttons of
 * each row. Rows are read from FriendData by index, so a callback first turns its button back into
 * a row and stops if no such entry exists. Deleting goes through an alert that carries the row
 * until pressSure uses it. A fight that is accepted asks for the list again and then switches to
 * the battle layer.
 */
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

bool EnemyLayer::init() {
    return initList(210, 60);
}

void EnemyLayer::initFriendInfo() {
    sendAction2001(2);
}

// After an operation the whole list is asked for again instead of patching one row here, so the
// rows always follow the server's answer.
void EnemyLayer::deal2003Action() {
    initFriendInfo();
}

void EnemyLayer::loadOtherPrivate() {
    friend_rows::addHeader(this, Director::instance()->getWinSize().width - 60);
}

CCListViewCell* EnemyLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const FriendInfo* e = friendAt(static_cast<int>(i));
    bool fresh = false;
    CCListViewCell* cell = e ? friend_rows::rowCell(view, cellSize_, &fresh) : nullptr;
    if (!cell) return nullptr;
    // Only a new cell gets its label and buttons; text, picture, row tags and timer are set for
    // every draw below.
    if (fresh) {
        if (LabelTTF* text = LabelTTF::create("", "Arial", 12, Size(), gl::TextHAlign::Left)) {
            text->setColor(kColorBlack);
            text->setAnchorPoint(Point(0, 1));
            text->setPosition(friend_rows::textLeft(cell), cellSize_.height - 10);
            cell->addChild(text, 1, friend_rows::kTagText);
        }
        friend_rows::layFromRight(
            cell, cellSize_,
            {{window_parts::captionButton(this, sel(&EnemyLayer::revengeCallBack), "REVENGE_BT", "20301",
                                          "20302", "20303", 16, friend_rows::kCellButtonPriority),
              kTagRevenge},
             {friend_rows::iconButton(this, sel(&EnemyLayer::deleteCallBack), "30002", "31003", "DELETE_BT",
                                      friend_rows::kCellButtonPriority),
              kTagDelete},
             {friend_rows::iconButton(this, sel(&EnemyLayer::lookCallBack), "30001", "31001", "LOOK_OVER",
                                      friend_rows::kCellButtonPriority),
              kTagLook}});
    }
    friend_rows::setHeadPicture(cell->getChildByTag(friend_rows::kTagHeadFrame), e->headImage);
    if (auto* text = dynamic_cast<LabelTTF*>(cell->getChildByTag(friend_rows::kTagText)))
        text->setString(friend_rows::playerSummary(*e));
    // A reused cell still carries the row numbers of its earlier place, and a tap would act on the
    // wrong player without this step.
    friend_rows::setRowTags(cell, i, {kTagRevenge, kTagDelete, kTagLook});
    changeTimerLable(cell, i);
    return cell;
}

void EnemyLayer::changeTimerLable(CCListViewCell* cell, unsigned row) {
    const FriendInfo* e = friendAt(static_cast<int>(row));
    if (!cell || !e) return;
    friend_rows::showCooldown(cell, dynamic_cast<CCButton*>(cell->getChildByTag(kTagRevenge)), kTagTimerBase,
                              row, e->cooldown, "REVENGE_BT", this);
}

// The base must be the one given to showCooldown, since the label's tag is read against it.
void EnemyLayer::timerEnd(CCTimerLabel* label) {
    endCooldown(label, kTagTimerBase);
}

void EnemyLayer::revengeCallBack(Object* sender) {
    int row = -1;
    const FriendInfo* e = friend_rows::rowOf(sender, kTagRevenge, &row);
    if (!e) return;
    revengeRow_ = row;
    // The lambda holds e by reference, so it may run only while this function is still active.
    gate_.send([&] { GameAction::Instance()->Action3004(e->userId, kRevengeAttack, 0); });
}

void EnemyLayer::deleteCallBack(Object* sender) {
    int row = -1;
    const FriendInfo* e = friend_rows::rowOf(sender, kTagDelete, &row);
    if (!e) return;
    // The text takes the list's name first and the player's name second. The row goes along to the
    // alert, where pressSure reads it as the tag.
    alert_.ask(
        strFormatChecked(CCLocalizedString("DELETD_FRIEND_HINT"), CCLocalizedString("ENEMY_BT"), e->roleName),
        row, this);
}

void EnemyLayer::pressSure(CCAlertLayer* alert) {
    // The entry is looked up again on confirmation, so nothing is sent if the row no longer exists
    // by then.
    if (const FriendInfo* e = alert ? friendAt(alert->getTag()) : nullptr) sendAction2003(4, e->userId);
}

void EnemyLayer::pressClose(CCAlertLayer* alert) {
    alert_.closed(alert);
}

void EnemyLayer::lookCallBack(Object* sender) {
    if (const FriendInfo* e = friend_rows::rowOf(sender, kTagLook)) lookAt(*e, kPlayerEnterEnemy, this);
}

void EnemyLayer::tabModalLayerCloseBack() {
    childWindowClosed();
}

void EnemyLayer::onReply(ByteArray* reply) {
    // The base sees every reply first; only the fight reply needs more work here.
    FriendPubliclayer::onReply(reply);
    if (reply->cmd != kReplyFight) return;
    // The dispatcher has read the fight; a refused one carries only its message.
    const BattleData* fight = BattleData::instance();
    if (fight->result != 0) {
        friend_rows::toast(fight->message);
        return;
    }
    // The new list is requested before the layer switch, while this tab is still in place.
    sendAction2001(2);
    StaticData::instance()->battleType = kPlayerFightType;
    SceneControl::instance()->changeLayer(1);
}
