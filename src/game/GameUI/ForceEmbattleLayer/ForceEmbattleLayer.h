#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CCKit/CCListView.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Layer;
}
class ByteArray;
class CCButton;
class CCModalLayer;
class CCMyListView;
class SingleEmbattleLayer;
struct ForceEmbattleInfo;
struct InviteFriendInfo;

// The stage pre-battle screen of the campaign: the player's line-up for the
// stage on the left (a summoned friend included), on the right the friends
// who can be summoned, the enemy line-up with the target marks of the
// selected hero's skill, or other players' strategies; below the skill
// strip and the sweep box. Attack starts the stage fight (3002; a storm
// fight after a confirmation when no attempt is left), sweep clears it
// without a fight (3100). Leaving re-requests the chapter (3001).
class ForceEmbattleLayer : public TabModelLayer,
                           public CmdHandleDelegate,
                           public CCListViewDataSource,
                           public CCListViewDelegate,
                           public CCTimerLabelDelegate,
                           public CCAlertDelegate {
public:
    static constexpr short kTypeStage = 1;
    static constexpr int kTagOwnGrid = 9000;
    static constexpr int kTagEnemyGrid = 9500;
    static constexpr int kTagAttack = 10000;
    static constexpr int kTagStormAlert = 10000;
    static constexpr int kTagSweepAlert = 10010;
    static constexpr int kTagHead = 2000;
    static constexpr int kTagName = 3000;
    static constexpr int kTagLevel = 4000;
    static constexpr int kTagStrength = 5000;
    static constexpr int kTagRelation = 7000;
    static constexpr int kTagRowButton = 8000;
    static constexpr int kTagCountdownBase = 43001;
    static constexpr int kViewSummon = -1;
    static constexpr int kViewEnemy = 0;
    static constexpr int kViewStrategy = 1;

    // The last right-hand view, kept for the next screen.
    static int16_t m_bEmbattle;

    static ForceEmbattleLayer* create(short type, short forceId, short buduiId, short remainNum);
    ~ForceEmbattleLayer() override;
    bool init() override;

    virtual int16_t getEmBattleType() const { return emBattleType_; }
    virtual void setEmBattleType(int16_t v) { emBattleType_ = v; }
    virtual int16_t getCurForceId() const { return curForceId_; }
    virtual void setCurForceId(int16_t v) { curForceId_ = v; }
    virtual int16_t getcurBuduiId() const { return curBuduiId_; }
    virtual void setcurBuduiId(int16_t v) { curBuduiId_ = v; }
    virtual int16_t getRemainNum() const { return remainNum_; }
    virtual void setRemainNum(int16_t v) { remainNum_ = v; }
    virtual int getPotId() const { return potId_; }
    virtual void setPotId(int v) { potId_ = v; }
    virtual std::string getManageGuid() const { return manageGuid_; }
    virtual void setManageGuid(const std::string& v) { manageGuid_ = v; }
    virtual int16_t getOperType() const { return operType_; }
    virtual void setOperType(int16_t v) { operType_ = v; }
    void cmdHandle(ByteArray* reply) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressMid(CCAlertLayer* alert) override;
    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    engine::Size cellSizeForTable(CCListView* view) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollBack(SingleScrollLayer*) override {}
    void singleScrollEnd(SingleScrollLayer* strip) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void timerEnd(CCTimerLabel* label) override;

    void onEnter() override;
    void onExit() override;

    void flashTitle();
    void setRelatedVisible(int16_t view);
    void loadSummonList();
    void lookEmbattle(engine::Object* sender);
    void lookStrategy(engine::Object* sender = nullptr);
    void summonListCallBack(engine::Object* sender);
    void loadEmbattleLayer();
    void loadHeroMethods(int pot);
    void skillTargetEffect();
    void attackCallBack(engine::Object* sender);
    void mopCallBack(engine::Object* sender);
    void summonCallBack(engine::Object* sender);
    void downOrSummon(bool summoned);
    void changeTimerLable(CCListViewCell* cell, unsigned row);
    // Seconds of the friend's rest still to run.
    int restLeft(const InviteFriendInfo& f) const;
    void loadMopRewardLayer(const std::vector<int>& types, const std::vector<int>& ids, const std::vector<int>& counts);
    void btnReceiveCallBack(engine::Object* sender);
    void lookBattleResultCallback(engine::Object* sender);
    void forcePlotOver();
    void sendAction1071(short type, short guide);
    bool isForceBieguide() const;
    void headCallBack(engine::Object*) {}

    // What the tests read.
    SingleEmbattleLayer* ownGrid() const;
    // The screen's requests, its own grid's among them.
    ReplyGate& replyGate() { return gate_; }
    SingleEmbattleLayer* enemyGrid() const;
    SingleScrollLayer* getSkillStrip() const { return skillStrip_; }
    CCModalLayer* getSkillPopup() const { return skillPopup_; }
    CCListView* getSummonList() const { return summonList_; }
    CCMyListView* getStrategyList() const { return strategyList_; }
    engine::Layer* getRightPanel() const { return rightPanel_; }
    engine::Layer* getEnemyContainer() const { return enemyContainer_; }
    CCButton* viewButton(int view) const;
    CCButton* getAttackButton() const { return attackButton_; }
    CCButton* getSweepButton() const { return sweepButton_; }
    CCModalLayer* getRewardWindow() const { return rewardWindow_; }
    int getSelectedSkillIndex() const { return skillIndex_; }

private:
    ForceEmbattleLayer() = default;
    void buildScreen();
    void buildStageWidgets();
    void onSkillReply(ByteArray* reply);
    void onSweepReply(ByteArray* reply);
    void onFightReply();
    void redrawRows();
    void stormAttack();
    // The own record on PotId, or null.
    ForceEmbattleInfo* heroOnPot() const;

    int16_t emBattleType_ = kTypeStage;
    int16_t curForceId_ = 0;
    int16_t curBuduiId_ = 0;
    int16_t remainNum_ = 0;
    int potId_ = 0;
    std::string manageGuid_;
    int16_t operType_ = 0;

    CCListView* summonList_ = nullptr;
    CCMyListView* strategyList_ = nullptr;
    engine::Layer* rightPanel_ = nullptr;
    engine::Layer* enemyContainer_ = nullptr;
    engine::Layer* skillPanel_ = nullptr;
    SingleScrollLayer* skillStrip_ = nullptr;
    CCButton* summonButton_ = nullptr;
    CCButton* lookButton_ = nullptr;
    CCButton* strategyButton_ = nullptr;
    CCButton* attackButton_ = nullptr;
    CCButton* sweepButton_ = nullptr;
    engine::Node* sweepLabel_ = nullptr;
    CCModalLayer* skillPopup_ = nullptr;   // held while open
    CCModalLayer* rewardWindow_ = nullptr;  // held while open
    int friendRow_ = -1;
    std::map<int32_t, int64_t> restEnds_;  // friend's user id: monotonic micros his rest ends
    int skillIndex_ = -1;
    int pendingSkill_ = -1;  // the skill asked for with 1709
    bool built_ = false;
    ReplyGate gate_{this};
    engine::Size rowSize_;
};
