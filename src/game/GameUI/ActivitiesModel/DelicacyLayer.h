#pragma once
#include "engine/core/Layer.h"
#include "framework/CCMPlayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}

// The activities hub's meal tab: at the server's meal times a meal can be
// taken once (request 1630); the meal picture is greyed while none is
// available. A shopkeeper figure plays every 3 s.
class DelicacyLayer : public engine::Layer, public CmdHandleDelegate, public CCMPlayerDelegate {
public:
    static constexpr int kTagMeal = 10;
    static constexpr int kTagMessage = 11;
    static constexpr int kTagTimeBase = 12;  // the two meal-time labels
    static constexpr float kReplayInterval = 3.0f;

    static DelicacyLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;

    // The shopkeeper of the meal and the pawn shop: animation 0 of "28033",
    // played once at 0.1 s a frame; null without its files.
    static CCMPlayer* createShopkeeper(CCMPlayerDelegate* delegate);
    static void replay(CCMPlayer* player);

    void load();
    void mealCallBack(engine::Object* sender);
    void replayShopkeeper(float dt);

    CCMPlayer* getShopkeeper() const { return shopkeeper_; }
    engine::Node* getMeal() const { return meal_; }

private:
    CCMPlayer* shopkeeper_ = nullptr;  // child
    engine::Node* meal_ = nullptr;     // child
    engine::LabelTTF* message_ = nullptr;
    engine::LabelTTF* times_[2] = {};
    ReplyGate gate_{this};
};
