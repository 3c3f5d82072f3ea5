/*
 * Presents a player's profile and takes part in five callback interfaces at once: list data, list
 * touches, server replies, countdowns and the delete alert. An opener sets the user id, zone id
 * and enter type before adding the layer, since entering it sends the request that later fills the
 * page. Button, label and chooser getters return null until then.
 */
#pragma once
#include <cstdint>

#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/PlayerModel/PlayerEnterType.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCLabelExtHTML;

// The profile's first tab: the player's card, designation, level and
// passport id, and the friend, interact and fight buttons of the enter type.
// It acts on replies only while it and its window are on top.
class PlayerInfoLayer : public engine::Layer,
                        public CCListViewDataSource,
                        public CCListViewDelegate,
                        public CmdHandleDelegate,
                        public CCTimerLabelDelegate,
                        public CCAlertDelegate {
public:
    // The two tags tell the countdowns apart in timerEnd; the interact tag also finds a running
    // timer again.
    static constexpr int kTagInteractTimer = 42003;
    static constexpr int kTagRevengeTimer = 45001;
    // The operation numbers are sent to the server as the first argument of Action2003, so they
    // can't be renumbered freely.
    static constexpr int kOpDeleteFriend = 3;
    static constexpr int kOpDeleteEnemy = 4;
    static constexpr int kOpApply = 5;
    static constexpr int kRevengeAttack = 2;
    static constexpr int16_t kPlayerFightType = 5;

    ENGINE_CREATE_FUNC(PlayerInfoLayer)
    bool init() override;

    virtual int getPlayerUserID() const { return userId_; }
    virtual void setPlayerUserID(int v) { userId_ = v; }
    virtual int getPlayerUserQuhao() const { return userQuhao_; }
    virtual void setPlayerUserQuhao(int v) { userQuhao_ = v; }
    virtual PlayerEnterType getPlayerEnterType() const { return enterType_; }
    virtual void setPlayerEnterType(PlayerEnterType v) { enterType_ = v; }
    // The designation chooser's list.
    void tableCellTouched(CCListView* view, CCListViewCell* cell) override;
    engine::Size cellSizeForTable(CCListView*) override { return kChooserRow; }
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}
    void cmdHandle(ByteArray* reply) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;
    void timerEnd(CCTimerLabel* label) override;

    void onEnter() override;
    void onExit() override;

    void loadPlayerInfo();
    // The interact button and its countdown from PlayerData's cool-down.
    void loadTimerLable();
    // Pass true after a confirmed choice to show the touched row, false to show the designation
    // from the profile.
    void loadDesNameLable(bool chosen);
    // The designation chooser: built on first use, then shown or hidden.
    void setUpCallBack(engine::Object* sender);
    // Does nothing until setUpCallBack has built the chooser.
    void setVisibleList();

    void friendCallBack(engine::Object* sender);
    void interacCallBack(engine::Object* sender);
    void fightCallBack(engine::Object* sender);

    CCButton* getFriendButton() const { return friendButton_; }
    CCButton* getInteractButton() const { return interactButton_; }
    CCButton* getFightButton() const { return fightButton_; }
    CCLabelExtHTML* getDesignationLabel() const { return desLabel_; }
    int getFriendOperation() const { return friendOp_; }
    engine::Node* getChooser() const { return chooser_; }
    CCAlertLayer* getDeleteAlert() const { return alert_.get(); }

private:
    // Shared by the designation box, its label and the chooser's rows, which keeps them aligned.
    static constexpr engine::Size kChooserRow{160, 20};

    PlayerEnterType enterType_ = kPlayerEnterStranger;
    int userId_ = 0;
    int userQuhao_ = 0;
    int friendOp_ = kOpApply;
    // Parent of the page. The raw pointers below refer to nodes under it and are reset whenever it
    // is replaced.
    engine::Node* info_ = nullptr;
    CCButton* friendButton_ = nullptr;
    CCButton* interactButton_ = nullptr;
    CCButton* fightButton_ = nullptr;
    CCLabelExtHTML* desLabel_ = nullptr;
    engine::Node* chooser_ = nullptr;
    CCListView* chooserList_ = nullptr;
    bool chooserHidden_ = true;
    // 0 stands for no designation, n for descs[n - 1] in PlayerData.
    int chosenRow_ = 0;
    // Lower left corner of the designation box, in info_ coordinates.
    engine::Point chooserOrigin_;
    friend_rows::HeldAlert alert_;
    ReplyGate gate_{this};
};
