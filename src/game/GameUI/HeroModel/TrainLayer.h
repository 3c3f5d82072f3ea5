/*
 * Declares a layer that is its own delegate for network replies, the scrolling strip, timer labels
 * and alerts, so their callbacks all meet in one object's state. Between callbacks it remembers
 * the selection as plain indices and the drawn parts as node pointers. Both start out unset or at
 * a default, so a handler has to allow for being called before anything was drawn or chosen.
 */
#pragma once
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/RmsTrainModelData.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
struct TrainInfo;

// Hero training: a strip of heroes, up to six training models, starting and
// ending a timed training, and the quick boost with its cool-down. It keeps
// indices and general ids only; the records are looked up in TrainData at
// each use. It handles its replies while hidden.
class TrainLayer : public engine::Layer,
                   public CmdHandleDelegate,
                   public SingleScrollLayerDelegate,
                   public CCTimerLabelDelegate,
                   public CCAlertDelegate {
public:
    static constexpr int kReplyState = 1028;
    static constexpr int kReplyTrain = 1029;
    static constexpr int kReplyBoost = 1030;
    static constexpr int kReplyGuide = 1071;
    // The 1000 tags from 40001 to 41000 lie below kTagCoolDown, so this base plus an offset under
    // 1000 cannot collide with it.
    static constexpr int kTagTimerBase = 40001;
    static constexpr int kTagCoolDown = 41001;
    static constexpr int kTagBoostButton = 30515;
    static constexpr int kTagTrainButton = 30516;
    static constexpr int kTagEndAlert = 30509;
    static constexpr int kTagBar = 30512;
    static constexpr int kTagFill = 30513;
    static constexpr int kTagExpText = 30514;
    static constexpr int kMaxModels = 6;
    static constexpr short kGuideTraining = 1140;
    static constexpr short kGuideTutorial = 170;

    ENGINE_CREATE_FUNC(TrainLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Asks for the training state.
    void sendAction1028();

    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void singleScrollBack(SingleScrollLayer*) override {}
    void timerEnd(CCTimerLabel* label) override;
    void addSpeed(CCTimerLabel* label) override;
    void pressSure(CCAlertLayer* alert) override;

    void markCallBack(engine::Object* sender);
    void boostCallBack(engine::Object* sender);
    void trainCallBack(engine::Object* sender);

    // The pointer getters hand out the raw members, which are null until assigned, and pass no
    // reference to the caller.
    SingleScrollLayer* getStrip() const { return strip_; }
    engine::Node* statusPart() const { return status_; }
    engine::Node* modelPart() const { return models_; }
    engine::Node* boostPart() const { return boost_; }
    int getSelected() const { return selected_; }
    int getChosenModel() const { return chosen_; }
    CCButton* modelButton(int index) const;
    CCAlertLayer* getEndAlert() const { return alert_; }
    int cellCount() const { return cells_; }

private:
    // Returns a pointer where the loaders below take a reference, so null has to be ruled out
    // before a record is passed on.
    static TrainInfo* entryAt(int index);
    void loadTrainLayer();
    void loadTrainState();
    void loadTrainModel(const TrainInfo& entry);
    void loadPart5(const TrainInfo& entry);
    void onCountdownOver(CCTimerLabel* label);
    void dropAlert();
    void request(int actionId, int generalId, int type, int modelId);

    SingleScrollLayer* strip_ = nullptr;
    engine::Node* status_ = nullptr;
    engine::Node* models_ = nullptr;
    engine::Node* boost_ = nullptr;
    CCAlertLayer* alert_ = nullptr;  // retained while open
    int selected_ = 0;
    int drawnGeneral_ = 0;  // 0: none drawn yet
    // -1 is not a valid index, so it must be tested before it is used as a subscript.
    int chosen_ = -1;
    int lastChosen_ = 0;
    int cells_ = 0;
    CCButton* ticked_ = nullptr;
    bool training_ = false;
    bool restartCoolDown_ = false;
    float fillWidth_ = 0;
    // Holds the records by value, so pointers into it do not survive a refill.
    std::vector<RmsTrainModelInfo> shown_;
    // Declared last, so it is constructed after the other members and destroyed before them.
    ReplyGate gate_{this};
};
