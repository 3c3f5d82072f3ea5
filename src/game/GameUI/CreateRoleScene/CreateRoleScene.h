#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Layer.h"
#include "engine/extension/EditBox.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class DrawNode;
class Scene;
class Sprite;
}  // namespace engine
class ByteArray;

// A new player's road into the city: a scripted story of twelve steps
// (images sliding in, texts fading in line by line, falling particles,
// music, and the recorded battle of step 7), then role creation at step 12:
// one of two heroes, a nickname typed or proposed by the server, and the
// role made. A touch before step 12 offers to skip to it.
class CreateRoleScene : public engine::Layer,
                        public CmdHandleDelegate,
                        public engine::EditBoxDelegate,
                        public CCAlertDelegate {
public:
    static constexpr int kTagInScene = 100000;
    static constexpr int kTagSkipHint = 5000;
    static constexpr int kTagPanorama = 4000;
    static constexpr int kTagHero = 4001;
    static constexpr int kTagHeroButton = 30901;  // + index
    static constexpr int kTagHeroImage = 30911;   // + index
    static constexpr int kTagDice = 30920;
    static constexpr int kTagStart = 30921;
    static constexpr int kLastStep = 12;
    static constexpr const char* kIntroBattle = "3010.bin";

    ENGINE_CREATE_FUNC(CreateRoleScene)
    ~CreateRoleScene() override;
    // A new scene holding the layer at tag 100000.
    static engine::Scene* scene();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}
    void ccTouchEnded(engine::Touch*, engine::Event*) override {}
    void editBoxReturn(engine::EditBox*) override {}
    void pressSure(CCAlertLayer* alert) override;
    void pressCancel(CCAlertLayer* alert) override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;

    // The step transition and its halves.
    void changeStepEf();
    void loadStepEf(bool unused);
    void changeStepClose();
    void changeStepOpen();
    void jumpPlotTo();

    // The steps' loaders (see the table in the cpp for which step each one is).
    void loadStepOne();
    void loadStepTwo();
    void loadStepTwelve();
    void loadStepThree();
    void loadStepFour();
    void loadStepFive();
    void loadStepSix();
    void loadStepSeven();
    void loadStepEight();
    void loadStepNine();
    void loadStepTen();
    void loadStepEleven();

    void loadShowText(engine::Node* node);
    void loadShowText1();
    void loadRandParticle();
    void changeBgSp(bool flag);
    void loadEgihtEf(engine::Node* node);
    void addSilhouetteOne(engine::Node* node);
    void addSilhouetteTwo(engine::Node* node);
    void romoveSilhouette(engine::Node* node);
    void visibleSprite(engine::Node* node);
    void loadSoundEf();
    void delayPlayEfSound();

    // Role creation.
    void roleBtCallBack(engine::Object* button);
    void dealScaleX(engine::Node* image);
    void diceCallBack(engine::Object* sender);
    void startCallBack(engine::Object* sender);

    // For checks.
    int getStep() const { return step_; }
    int getLineIndex() const { return lineIndex_; }
    int getChosenHero() const { return chosenHero_; }
    engine::Layer* getStage() const { return stage_; }
    engine::EditBox* getNameBox() const { return nameBox_; }
    CCAlertLayer* getSkipAlert() const { return skipAlert_; }
    engine::DrawNode* getShadowDot() const { return shadowDot_; }

private:
    // fn after seconds, on a timer node of the stage (a step change stops it).
    void later(float seconds, std::function<void()> fn);
    void forgetSkipAlert();

    engine::EditBox* nameBox_ = nullptr;
    engine::Layer* stage_ = nullptr;
    int32_t lineIndex_ = 0;
    int32_t step_ = 0;
    int32_t effectIndex_ = 0;
    int32_t chosenHero_ = 0;
    CCAlertLayer* skipAlert_ = nullptr;  // held while open
    engine::DrawNode* shadowDot_ = nullptr;  // retained
    bool registered_ = false;
};
