#pragma once
#include <string>

#include "engine/core/Layer.h"

// The toast: one message layer at a time in the middle of the screen on the
// alert background, with a hint line saying how long it stays. It closes
// after the given seconds or at the first touch anywhere (priority -131,
// swallowed). The process-wide pointer is cleared whenever the layer leaves
// its scene or is destroyed.
class CCTipsLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -131;

    // Nothing for an empty text; a second toast adds its pieces to the
    // shown one and restarts the timer.
    static void instance(const std::string& text, short seconds, int zOrder);
    static void freeInstance();
    // The shown toast, or null.
    static CCTipsLayer* current();

    ~CCTipsLayer() override;
    void showMsgView(const std::string& text, short seconds);
    void purge(float dt);
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;
};
