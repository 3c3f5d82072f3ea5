#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCModalLayer;
class TabModelLayer;

// The recharge-activity tab: one top-up activity (1106) with its progress,
// countdown and reward tiers; a reached tier is claimed with 1107, a
// selected tier shows its items and a pressed item its details.
class ReActivityLayer : public engine::Layer,
                        public CmdHandleDelegate,
                        public SingleScrollLayerDelegate,
                        public CCTimerLabelDelegate,
                        public TabShownDelegate {
public:
    static constexpr int kTimerId = 42004;
    static constexpr int kTagTierContent = 6023;  // on each tier cell
    static constexpr int kTagClaimBase = 20305;   // + the tier's index, in the content
    static constexpr float kBarWidth = 320;

    static ReActivityLayer* create(TabModelLayer* window);
    ~ReActivityLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* reply) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void singleScrollEnd(SingleScrollLayer* strip) override;
    void tabShown(TabModelLayer* window, int tab) override;

    void initReActivity();
    void loadReActivity();
    void loadActivityGift();
    void rechargeCallBack(engine::Object* sender);
    void receiveCallBack(engine::Object* sender);

    // The fill's width for a percentage, kept within the bar.
    static float fillWidth(int percent);
    SingleScrollLayer* getTierStrip() const { return tiers_; }
    SingleScrollLayer* getItemStrip() const { return items_; }
    engine::LabelTTF* getTierText() const { return tierText_; }
    engine::Node* getFill() const { return fill_; }
    CCModalLayer* getPopup() const { return popup_; }
    int getSelectedTier() const { return selected_; }

private:
    explicit ReActivityLayer(TabModelLayer* window) : window_(window) {}
    void closePopup();

    TabModelLayer* window_;
    SingleScrollLayer* tiers_ = nullptr;  // child
    SingleScrollLayer* items_ = nullptr;  // child
    engine::LabelTTF* tierText_ = nullptr;
    float tierPlateWidth_ = 0;  // the plate under the tier text
    engine::Node* fill_ = nullptr;
    CCModalLayer* popup_ = nullptr;  // held
    int selected_ = 0;
    int claiming_ = -1;  // the tier whose claim is out
    ReplyGate gate_{this};
};
