#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CCKit/UnTouchLayer.h"
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "framework/CCMPlayer.h"
#include "game/GameUI/BattleScene/BattleOverLayer.h"
#include "game/GameUI/BattleScene/ButtleNextLogLayer.h"
#include "game/GameUI/BattleScene/ButtlePlayLayer.h"
#include "game/GameUI/BattleScene/ButtleStarLayer.h"
#include "game/GameUI/BattleScene/MySprite.h"
#include "game/GameUI/SuccubusModel/SuccubusConfig.h"
#include "game/GameUI/common/CCAlertLayer.h"

namespace engine {
class Layer;
class LayerColor;
class Scene;
class Sprite;
}  // namespace engine
class BattleData;
class CCButton;
struct BattleLog;

// Plays one server-made battle record as an animated fight: the intro, the
// fighters flying in, the pre-battle bonuses, one action after another
// (attack, defence, numbers, counter-attacks, round banners and stage
// clouds), the speed and result buttons, and the end with the result
// screen. It decides nothing: every hit comes from the record. There is no
// timer: each step starts when an action sequence ends or a fighter reports.
class BattleScene : public engine::Node,
                    public ButtlePlayLayerDelegate,
                    public MySpriteDelegate,
                    public BattleOverLayerDelegate,
                    public ButtleStarLayerDelegate,
                    public ButtleNextLogLayerDelegate,
                    public CCMPlayerDelegate,
                    public UnTouchDelegate,
                    public CCAlertDelegate {
public:
    static constexpr int kSlots = 9;
    static constexpr int kTagPlotScene = 100000;
    static constexpr int kTagBase = 3000;       // + i on side 1, 3001 + i on side 2
    static constexpr int kTagRoundBanner = 4002;
    static constexpr int kTagCutIn = 5001;
    static constexpr int kTagClouds = 6001;
    static constexpr int kTagPlotIntro = 7001;
    static constexpr int kTagBob = 8000;         // + slot index
    static constexpr int kTagShake = 8100;
    static constexpr int kTagPortrait = 18600;  // the cut-in's portrait, on the running scene
    static constexpr int kTagMoveClip = 3;
    static constexpr int kTagTransient = 4100;  // numbers, texts and banners of the fight
    static constexpr int kTagSpeedLabel = 1000;
    static constexpr int kZControls = 80, kZFront = 100, kZResult = 200, kZFade = 1000;
    static constexpr int kZBanner = 10000, kZCutIn = 5001;
    static constexpr const char* kSuccubusConfig = succubus_config::kFileName;

    // A fighter's place: where it stands and where its numbers, texts and
    // clips appear.
    struct Slot {
        engine::Point position;
        engine::Point headPoint;
        MySprite* fighter = nullptr;  // held by its side's layer
    };

    static BattleScene* create();
    // Plot index 0 or less: a new battle on the persistent scene (tag
    // 100002), answering that scene; else a new scene holding the battle at
    // tag 100000, which the caller runs.
    static engine::Scene* scene();
    // True when "SuccubusConfig.bin" in the writable folder says the
    // companion intro is not played (the companion window's reader).
    static bool readSuccubusConfig();

    ~BattleScene() override;
    using engine::Node::init;
    virtual bool init(int type);
    virtual void startGame();
    virtual void startAgainBattle();
    virtual BattleData* getCurBattleData();
    virtual void loadBottomBt();
    virtual void overGame();
    virtual void setJumpBtState() {}
    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;
    void notifyPlayOver(ButtlePlayLayer* layer) override;
    void notifyMySpriteMethodName(MySprite* fighter) override;
    void notifyMySpriteAnimateStar(MySprite* fighter) override;
    void notifyMySpriteAnimateOver(MySprite* fighter) override;
    void notifyMyDefAnimateOver(MySprite* fighter) override;
    void notifyMoveAnimate(MySprite* fighter, CCBinData* clip, const std::vector<std::string>& pictures) override;
    void notifyBattleOverLayer(BattleOverLayer* layer) override;
    void notifyButtleNextLogLayerOver(ButtleNextLogLayer* layer) override;
    void notifyButtleStarLayerOver(ButtleStarLayer* layer) override;
    void notifyBattleShakeStart(MySprite* fighter, float seconds) override;
    void notifyBattleShakeOver(MySprite* fighter) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressCancel(CCAlertLayer* alert) override;
    void unTouchBegan() override;

    void onEnter() override;
    void onExit() override;

    void initSprite(bool animate);
    void realStartGame();
    void startFighting();
    void NextLog();
    void playNextLogBack();
    void endSingleBattle();
    void endTotalBattle();
    void loadAddSpeedBt();
    void loadResultBt(bool disable);
    void addSpeedCallBack(engine::Object* sender);
    void resultCallBack(engine::Object* sender);
    void controlsCallBack(engine::Object* sender);

    // The companion intro: side 1's companion, then side 2's, then the fight.
    static constexpr int kTagCastraBody = 1000;
    static constexpr int kTagCastraName = 1001;
    static constexpr int kTagCastraStart = 1002;
    static constexpr int kTagCastraTarget = 1003;
    static constexpr int kTagBonusClip = 1004;     // + i on side 1, 1008 + i on side 2
    static constexpr int kTagBonusPicture = 1012;  // + i on side 1, 1016 + i on side 2
    void initCastrato();
    void loadCastratoAnimation(bool left);
    void playStartEffect();
    void playMoveEffect();
    void removeCurCastrato();
    void castratoAnimalStop();

    // The plot battle: bars, two talking portraits, the fight, the closing
    // talk and the new player's scene.
    static constexpr int kTagTopBar = 7003;
    static constexpr int kTagBottomBar = 7004;
    static constexpr int kTagPlotTalk = 7005;
    static constexpr int kTagPlotPortrait = 7006;
    void loadUpDown();
    void loadLeftRole();
    void loadRightRole();
    void loadRoleTlak();
    void jumpToCreateRole();
    void showCreateRole();
    int getPlotTalks() const { return plotTalks_; }
    CCAlertLayer* getSkipAlert() const { return skipAlert_; }

    // State, for the screens above and for checks.
    const Slot& getSlot(int index) const { return slots_[index]; }
    MySprite* getFighter(int index) const { return index >= 0 && index < 2 * kSlots ? slots_[index].fighter : nullptr; }
    const BattleData* getRecord() const { return record_.get(); }
    int getCurLogIndex() const { return curLogIndex_; }
    int getCurRound() const { return curRound_; }
    int getStage() const { return stage_; }
    bool getCounterFlag() const { return counterFlag_ != 0; }
    bool isResultBlocked() const { return resultBlocked_; }
    bool isReplay() const { return replayFlag_ != 0; }
    float getTimeUnit() const { return timeUnit_; }
    int getBackgroundNumber() const { return backgroundNumber_; }
    engine::Sprite* getBackground() const { return background_; }
    engine::LayerColor* getDimLayer() const { return dimLayer_; }
    engine::Layer* getLeftLayer() const { return leftLayer_; }
    engine::Layer* getRightLayer() const { return rightLayer_; }
    CCButton* getSpeedButton() const { return speedButton_; }
    CCButton* getResultButton() const { return resultButton_; }
    CCButton* getControlsButton() const { return controlsButton_; }
    // The background picture set-up chose ("j10001").
    const std::string& getBackgroundName() const { return backgroundName_; }

protected:
    BattleScene() = default;

    // The record being played: a copy of getCurBattleData() taken when the
    // fighters are placed, so a reply that replaces the battle data during
    // the fight changes nothing here.
    const BattleData& record() const;
    const BattleLog* currentLog() const;
    // The team player swaps its jump button in for the result button.
    void setResultButton(CCButton* button) { resultButton_ = button; }
    bool isFighting() const { return fighting_; }
    // Clouds between two stages, or between two battles of a team battle.
    void initNextLogLayer();
    // Fighter lookup by the pair (generalId, ownerId) on one side (1 or 2).
    int slotOf(int side, int32_t generalId, int32_t ownerId) const;
    // The slot index of a fighter on the field; -1 when it is not there.
    int indexOf(const MySprite* fighter) const;

private:
    void loadBackground();
    // Decodes one of the pictures a later step shows, a frame at a time
    // while the intro plays, so that step's frame does not decode them all.
    void warmPictures(float);
    void setBackgroundPicture(const std::string& name);
    void fadeFromBlack();
    void showBonuses();
    void startAttactAction();
    void startDefAction();
    void startFanJiAction();
    void applyEffects(int actingSide, bool counter);
    void hpPlayer(MySprite* fighter);
    bool checkIsOver(int actions);
    void showRoundBanner(int round);
    void roundBannerDone(engine::Node* banner);
    void stopBobbing();
    void refreshControls();
    void refreshSpeedLabel();
    void startDuel(const BattleLog& log);
    void afterDelay(float seconds, void (BattleScene::*step)());
    void removeFighters();
    void stopShake();
    void duelOver(int serial);
    void castraClipOver(CCMPlayer* player);
    void forgetSkipAlert();
    // The fighter whose attack the travelling clip plays, when it is still on the field.
    MySprite* clipOwner(const CCMPlayer* clip) const;

    Slot slots_[2 * kSlots];
    int slotCount_ = kSlots;
    int curLogIndex_ = 0;
    int attackerIndex_ = -1;
    int targetIndex_ = -1;
    int pendingDefenders_ = 0;
    int stage_ = 0;
    int8_t strikeFlag_ = 0;
    int8_t attackerSide_ = 0;
    int8_t counterFlag_ = 0;
    int counterPhase_ = 0;
    // The fighters told to counter in this action, a bit per slot index; the
    // counters' hits follow the report of the last one.
    unsigned counterSlots_ = 0;
    int32_t curRound_ = 0;
    MySprite* curAttacker_ = nullptr;
    engine::Point targetPoint_;
    float timeUnit_ = 0.55f;
    int32_t backgroundNumber_ = 0;
    std::string backgroundName_;
    std::vector<std::string> warmFiles_;
    engine::Sprite* background_ = nullptr;
    engine::LayerColor* dimLayer_ = nullptr;
    engine::Layer* leftLayer_ = nullptr;
    engine::Layer* rightLayer_ = nullptr;
    CCButton* resultButton_ = nullptr;
    CCButton* speedButton_ = nullptr;
    CCButton* controlsButton_ = nullptr;
    bool resultBlocked_ = false;
    int8_t replayFlag_ = 0;
    // Set while the actions play; reports that arrive after the battle was
    // torn down are ignored.
    bool fighting_ = false;
    // Counts the actions played; a travelling clip or a close-up of an
    // earlier action reports nothing.
    int actionSerial_ = 0;
    bool attackOver_ = false;  // the current action's attack has ended
    int plotTalks_ = 0;
    CCAlertLayer* skipAlert_ = nullptr;  // the last skip question, held while open
    int8_t castraLeft_ = 1;
    int8_t castraDone_ = 0;
    std::vector<std::string> bonusPictures_;
    std::vector<std::string> bonusClips_;
    std::string castraName_;
    std::unique_ptr<BattleData> record_;
};
