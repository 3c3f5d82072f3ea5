#pragma once
#include "game/GameUI/FriendModel/FriendPubliclayer.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/TabModelLayer.h"

class CCButton;

// The friends tab: per row an interaction with a server-given cool-down, a
// look at the friend's profile and a message window; above the list the
// header text, interact-with-all and the add-friend window.
class FriendLayer : public FriendPubliclayer, public CCTimerLabelDelegate, public TabModelLayerDelegate {
public:
    static constexpr int kTagInteract = 2001;
    static constexpr int kTagLook = 3001;
    static constexpr int kTagLeaveMsg = 4001;
    static constexpr int kTagTimerBase = 41002;
    static constexpr int kReplyInteract = 2002;
    static constexpr int kKindOne = 1;
    static constexpr int kKindAll = 2;

    ENGINE_CREATE_FUNC(FriendLayer)
    bool init() override;

    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    void onReply(ByteArray* reply) override;
    void initFriendInfo() override;
    void loadOtherPrivate() override;
    void tabModalLayerCloseBack() override;
    void timerEnd(CCTimerLabel* label) override;

    void interacCallBack(engine::Object* sender);
    void aKeyInteracCallBack(engine::Object* sender);
    void lookCallBack(engine::Object* sender);
    void leaveMsgCallBack(engine::Object* sender);
    void addFriendCallBack(engine::Object* sender);
    void sendAction2002(int opType, int defUserId);
    // The row's interact button and countdown from its entry's cool-down.
    void changeTimerLable(CCListViewCell* cell, unsigned row);

    CCButton* getAddFriendButton() const { return addFriendButton_; }
    CCButton* getAllInteractButton() const { return allInteractButton_; }

private:
    int interactKind_ = 0;
    int interactRow_ = -1;
    CCButton* addFriendButton_ = nullptr;
    CCButton* allInteractButton_ = nullptr;
};
