#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
class CCClipLayer;
class CCMyListView;

// The reward of one fallen boss in a window of its own: the damage ranking,
// the player's boss points with a small bar, the explanation and the reward
// items, claimed once; the claimed items fly up over the screen.
class BossRewardLayer : public engine::Layer,
                        public CmdHandleDelegate,
                        public CCTimerLabelDelegate,
                        public TabModelLayerDelegate {
public:
    static constexpr float kBarWidth = 70;
    static constexpr float kBarBase = 7;
    static constexpr float kBarSpan = 70 - 13;
    static constexpr int kTagFlyingRow = 3512;

    static BossRewardLayer* create(const std::string& guid);
    bool initWithGuid(const std::string& guid);
    void onEnter() override;
    void onExit() override;

    void cmdHandle(ByteArray* reply) override;
    void tabModalLayerWillClose() override;
    void btnCallBack(engine::Object* sender);

    const std::string& getGuid() const { return guid_; }
    TabModelLayer* getWindow() const { return window_; }
    CCMyListView* getHurtList() const { return hurtList_; }
    engine::Node* getRight() const { return right_; }
    CCButton* getClaimButton() const { return claim_; }
    CCClipLayer* getPointsClip() const { return clip_; }
    engine::LabelTTF* getPointsLabel() const { return points_; }

private:
    void initLeft();
    void initRight();
    void loadLeft();
    void loadRight();
    void claimResult(ByteArray* reply);

    std::string guid_;
    TabModelLayer* window_ = nullptr;
    ReplyGate gate_{this};
    CCMyListView* hurtList_ = nullptr;
    engine::LabelTTF* points_ = nullptr;
    engine::Node* right_ = nullptr;
    CCButton* claim_ = nullptr;
    CCClipLayer* clip_ = nullptr;
    float barWidth_ = kBarWidth;
};
