#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCModalLayer;
class CCMyListView;

// The top ten of the arena ladder in a modal popup over the arena.
class HeroRankLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kTagList = 10086;
    static constexpr int kTouchPriority = -130;
    static constexpr float kRankX = 40;
    static constexpr float kNameX = 120;
    static constexpr float kLevelX = 190;
    static constexpr float kStrengthX = 280;
    static constexpr float kPanelWidth = 340;

    // Puts itself on screen; null when it cannot be made.
    static HeroRankLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return true; }

    void cmdHandle(ByteArray* reply) override;
    void closeBtnCallBack(engine::Object* sender);
    void loadRankList();

    CCMyListView* getList() const;
    CCModalLayer* getModal() const { return modal_; }

private:
    ReplyGate gate_{this};
    CCModalLayer* modal_ = nullptr;
};
