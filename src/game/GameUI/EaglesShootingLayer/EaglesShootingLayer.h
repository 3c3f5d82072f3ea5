#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;

// The bird game over the city map: three clouds drift for ever and, when a
// player summary arrives more than 30 s after the last launch, one or two
// birds fly across. A tapped bird plays its hit and claims a reward with
// request 4005; the server decides every reward. Taps are claimed one
// request at a time, each after the previous answer.
class EaglesShootingLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kTagBird = 10086;
    static constexpr int kFirstCloudTag = 1007;
    static constexpr int kLaunchGap = 30;

    ENGINE_CREATE_FUNC(EaglesShootingLayer)
    bool init() override { return engine::Layer::init(); }
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;

    void loadCloudAnimation(engine::Node* node, int tag);
    void eagleComeOut();
    void btnCallBack(engine::Object* button);

    // Taps whose claim has not been answered (a request is out while above 0).
    int16_t getPendingHits() const { return pendingHits_; }
    int32_t getLastLaunch() const { return lastLaunch_; }

private:
    void nextCloud(engine::Node* cloud);
    void launch();
    void readReward(ByteArray* msg);

    int16_t pendingHits_ = 0;
    int32_t lastLaunch_ = 0;
    ReplyGate gate_{this};
};
