/*
 * Declares the tower window and the layer for its tab, which acts as delegate for its own grid,
 * countdown and reset dialog. The window deals with the tutorial step, while the layer sends
 * requests, hears the replies in cmdHandle and redraws from shared data. The grid asks for cells
 * through gridScrollLoad; the countdown and the dialog report back through timerEnd, addSpeed and
 * pressSure. The node pointers refer to children held by the scene tree, except resetAlert_, which
 * the layer retains itself.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
struct EliteForceInfo;

// The elite tower.
class EliteModel : public LazyTabWindow, public NewbieGuideDelegate {
public:
    // Compared with the pending guide id to decide whether the tutorial opens over this window.
    static constexpr short kGuide = 1160;

    EliteModel() : LazyTabWindow("EliteModel") {}
    ~EliteModel() override;
    bool init() override;
    // The tower's tab; then the tutorial waiting for the tower, over the
    // whole screen.
    void tabMenuClick() override;
    void touchNewbieGuide() override;
};

// The tower's floors on a map, the armies of the chosen floor, the sweep and
// the reset.
class EliteForceLayer : public engine::Layer,
                        public CmdHandleDelegate,
                        public GridScrollLayerDelegate,
                        public CCTimerLabelDelegate,
                        public CCAlertDelegate {
public:
    static constexpr int kTowerReply = 3400;
    static constexpr int kFightReply = 3401;
    static constexpr int kResetReply = 3402;
    static constexpr int kSweepReply = 3403;
    static constexpr int kChestReply = 3020;
    static constexpr int kFloors = 7;
    static constexpr int kTagMop = 10001;
    static constexpr int kTagReset = 10002;
    static constexpr int kTagSpeed = 10003;
    static constexpr int kTagCancel = 10004;
    static constexpr int kTagComplete = 10005;
    static constexpr int kTagGlow = 1001;
    static constexpr int kTagFloorBase = 100;  // floor i: a child of the map with tag 100 + i
    // Equal to floor 0's tag without a clash, since the timer is a child of right_layer_ and the
    // floors are children of map_.
    static constexpr int kTagTimer = 100;
    static constexpr int kTimerId = 100;

    static EliteForceLayer* create();
    ~EliteForceLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void timerEnd(CCTimerLabel* label) override;
    void addSpeed(CCTimerLabel* label) override;
    void pressSure(CCAlertLayer* alert) override;

    void btnFloorCallBack(engine::Object* sender);
    void btnArmyCallBack(engine::Object* sender);
    void btnCallBack(engine::Object* sender);

    engine::Node* map() const { return map_; }
    GridScrollLayer* armies() const { return grid_; }
    int selectedFloor() const { return selected_; }
    CCButton* leftButton() const { return left_; }
    CCButton* rightButton() const { return right_; }
    CCTimerLabel* countdown() const { return timer_; }
    bool towerCleared() const { return towerCleared_; }

private:
    void loadLeft();
    void loadRight(int floor);
    void request3400();
    const EliteForceInfo* floorAt(int index) const;
    void tip(const std::string& text);
    void forgetTimer();

    engine::Node* map_ = nullptr;
    engine::Node* right_layer_ = nullptr;
    GridScrollLayer* grid_ = nullptr;
    // Replaced with each rebuild of the map and null if its picture is missing, so check it before
    // use.
    engine::Node* highlight_ = nullptr;
    engine::LabelTTF* description_ = nullptr;
    CCButton* left_ = nullptr;
    CCButton* right_ = nullptr;
    // Set only while a countdown runs; null is also the signal that loadRight may create a new
    // one.
    CCTimerLabel* timer_ = nullptr;
    CCAlertLayer* resetAlert_ = nullptr;
    // An index into the floors list, not a floorId.
    int selected_ = 1;
    int16_t lastArmy_ = 0;
    bool attacking_ = false;
    // Set when the top floor's second army is beaten and kept over tower replies until the message
    // for the new round is shown.
    bool towerCleared_ = false;
    ReplyGate gate_{this};
};
