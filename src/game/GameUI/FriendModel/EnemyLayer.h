/*
 * Extends the shared friend list with the actions of one tab and takes the callbacks they lead to:
 * the end of a timer, the closing of a child window and the answer to an alert. The base class
 * reaches it through the overridden hooks, while taps arrive through the CallBack methods.
 */
#pragma once
#include "game/GameUI/FriendModel/FriendPubliclayer.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/TabModelLayer.h"

class CCButton;

// The enemies tab: per row a revenge fight with a cool-down, a deletion after
// confirmation and a look at the enemy's profile.
class EnemyLayer : public FriendPubliclayer,
                   public CCTimerLabelDelegate,
                   public TabModelLayerDelegate,
                   public CCAlertDelegate {
public:
    // Each button kind has its own base, to which the row is added: row 5 gives 2006, 3006 and
    // 4006. The bases are 1000 apart, so the ranges stay separate for up to 1000 rows.
    static constexpr int kTagRevenge = 2001;
    static constexpr int kTagDelete = 3001;
    static constexpr int kTagLook = 4001;
    static constexpr int kTagTimerBase = 45001;
    static constexpr int kReplyFight = 3004;
    static constexpr int kRevengeAttack = 2;
    static constexpr int16_t kPlayerFightType = 5;

    ENGINE_CREATE_FUNC(EnemyLayer)
    bool init() override;

    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    void onReply(ByteArray* reply) override;
    void initFriendInfo() override;
    void loadOtherPrivate() override;
    void deal2003Action() override;
    void tabModalLayerCloseBack() override;
    void timerEnd(CCTimerLabel* label) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;

    void revengeCallBack(engine::Object* sender);
    void deleteCallBack(engine::Object* sender);
    void lookCallBack(engine::Object* sender);
    void changeTimerLable(CCListViewCell* cell, unsigned row);

    CCAlertLayer* getDeleteAlert() const { return alert_.get(); }

private:
    int revengeRow_ = -1;
    friend_rows::HeldAlert alert_;
};
