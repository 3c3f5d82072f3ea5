#pragma once
#include "engine/core/Layer.h"
#include "framework/CCMPlayer.h"
#include "game/GameUI/common/CCAlertLayer.h"

// The waiting overlay: one per process, on the scene that ran when it was
// made (z-order 1000000). While a request is pending it swallows every touch
// (priority -133); 1.5 s after showAction it plays the loading animation and
// 16 s after it gives way to the time-out alert. Any reply ends it.
class ActionLoadLayer : public engine::Layer, public CCMPlayerDelegate, public CCAlertDelegate {
public:
    static constexpr int kZInScene = 1000000;
    static constexpr int kTouchPriority = -133;
    static constexpr float kAnimationDelay = 1.5f;
    static constexpr float kTimeOutDelay = 14.5f;
    static constexpr const char* kAnimationFile = "loading_1@2x.anu";

    static ActionLoadLayer* instance();
    // The overlay if one exists, without making one.
    static ActionLoadLayer* current();
    static void freeInstance();

    bool init() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void showAction();
    void startAction(float dt);
    void actionTimeOut(float dt);
    void actionOver();

    void pressSure(CCAlertLayer* alert) override;
    void pressCancel(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;

    CCMPlayer* getPlayer() const { return player_; }
    bool getSwallow() const { return swallow_; }
    CCAlertLayer* getAlert() const { return alert_; }

private:
    void forgetAlert();

    CCMPlayer* player_ = nullptr;
    bool swallow_ = true;
    CCAlertLayer* alert_ = nullptr;
    // The open alert calls back into this overlay, which holds a reference
    // to itself until the alert is closed.
    bool keptForAlert_ = false;
};
