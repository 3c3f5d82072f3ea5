#pragma once
#include <cstdint>
#include <string>

#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
class CCModalLayer;
struct TeamBuduiInfo;
struct TeamCreateInfo;

// The co-op team dungeon: the team chapters, the stages of the chosen one,
// and for the chosen stage its armies, its rewards and the team buttons. A
// silent 3520 every 10 s keeps it fresh while it is on the scene.
class TeamForceLayer : public TabModelLayer,
                       public CmdHandleDelegate,
                       public GridScrollLayerDelegate,
                       public CCAlertDelegate,
                       public TabModelLayerDelegate,
                       public NewbieGuideDelegate {
public:
    static constexpr int kModule = 25;
    static constexpr int kStateReply = 3520;
    static constexpr int kRoomReply = 3521;
    static constexpr int kApplyReply = 3522;
    static constexpr int kReplayReply = 3524;
    static constexpr int kAwardReply = 3020;
    static constexpr int kTagGlitter = 10086;
    static constexpr float kPollSeconds = 10.0f;
    static constexpr short kGuide = 1200;
    static constexpr int kZCells = 2;  // the stage cells above the grid's selection frame

    ~TeamForceLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    // A touch on a reward opens its popup; the touch's end closes it.
    void gridScrollBegin(GridScrollLayer* grid) override;
    void gridScrollMove(GridScrollLayer* grid) override;
    void pressSure(CCAlertLayer* alert) override;
    void tabModalLayerCloseBack() override;
    void touchNewbieGuide() override;
    // Closes the reward popup and starts the poll again.
    void closeSecModelLayer();

    void initSchedule();
    void stopAction3520();
    void runSendAction3520(float dt);
    void sendAction3520(bool silent);
    void chooseChapter(engine::Object* sender);
    void creatTeam(engine::Object* sender);
    void applyTeam(engine::Object* sender);
    void cancelTeam(engine::Object* sender);
    void awardCallBack(engine::Object* sender);
    void lookBattle(engine::Object* sender);
    void lineupBack(engine::Object* sender);

    bool polling() const { return polling_; }
    int selectedChapter() const { return chapter_; }
    int selectedStage() const { return stage_; }
    CCButton* lookButton() const { return look_; }
    CCButton* awardButton() const { return award_; }
    CCButton* createButton() const { return create_; }
    CCButton* applyButton() const { return apply_; }
    CCButton* cancelButton() const { return cancel_; }
    GridScrollLayer* stageGrid() const { return stages_; }
    GridScrollLayer* opponentGrid() const { return opponents_; }
    GridScrollLayer* rewardGrid() const { return rewards_; }
    engine::Node* chapterButton(int index) const;
    bool glittering() const;
    CCModalLayer* rewardPopup() const { return popup_; }
    // The glitter border of a button: a light running round its edge.
    static engine::Node* makeGlitter(const engine::Size& size);

private:
    void loadTopPart();
    void loadOnePart();
    void loadTwoPart();
    void loadThreePart();
    void chageApplyBt();
    void stageChosen();
    void raiseChosenCell();
    void setGlitter(bool on);
    const TeamCreateInfo* chapterAt(int index) const;
    const TeamBuduiInfo* stageAt(int chapter, int stage) const;
    void tip(const std::string& text);

    int chapter_ = 0;
    int stage_ = 0;
    int16_t op_ = 0;
    bool firstLoad_ = true;
    bool polling_ = false;
    CCButton* chosen_ = nullptr;
    CCButton* look_ = nullptr;
    CCButton* award_ = nullptr;
    CCButton* formation_ = nullptr;
    CCButton* create_ = nullptr;
    CCButton* apply_ = nullptr;
    CCButton* cancel_ = nullptr;
    GridScrollLayer* stages_ = nullptr;
    GridScrollLayer* opponents_ = nullptr;
    GridScrollLayer* rewards_ = nullptr;
    engine::Node* rewardPanel_ = nullptr;
    engine::Node* chapters_ = nullptr;
    engine::LabelTTF* counter_ = nullptr;
    CCAlertLayer* hintAlert_ = nullptr;
    CCModalLayer* popup_ = nullptr;  // held
    ReplyGate gate_{this};
};
