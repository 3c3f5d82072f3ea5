#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/BossModel/BossListLayer.h"
#include "game/GameUI/BossModel/StrengthPurchase.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCMyListView;

// The screen of one boss in a window of its own: the damage ranking, the
// boss card with its health and the heroes it fears, the challenge that
// opens the formation editor (its fight result comes back as 1405) and the
// cool-down between challenges with its speed-up.
class BossChallengeLayer : public engine::Layer,
                           public CmdHandleDelegate,
                           public CCTimerLabelDelegate,
                           public TabModelLayerDelegate,
                           public CCAlertDelegate {
public:
    static constexpr int kTagChallenge = 1405;
    static constexpr int kTagSpeedUp = 1017;
    static constexpr int kTagCoolDown = 10086;
    static constexpr int kCoolDownKind = 24;
    static constexpr int kBattleType = 4;
    static constexpr int kMaxKillGrade = 5;

    static BossChallengeLayer* create(const std::string& guid);
    ~BossChallengeLayer() override;
    bool initWithGuid(const std::string& guid);
    void onEnter() override;
    void onExit() override;

    void cmdHandle(ByteArray* reply) override;
    void timerEnd(CCTimerLabel* label) override;
    void addSpeed(CCTimerLabel* label) override;
    void tabModalLayerWillClose() override;
    void pressSure(CCAlertLayer* alert) override { purchase_.pressSure(alert); }
    void pressClose(CCAlertLayer* alert) override { purchase_.pressClose(alert); }

    void btnCallBack(engine::Object* sender);
    void buyBtnCallBack(engine::Object* sender);

    const std::string& getGuid() const { return guid_; }
    TabModelLayer* getWindow() const { return window_; }
    CCMyListView* getHurtList() const { return hurtList_; }
    engine::Node* getRight() const { return right_; }
    engine::LabelTTF* getCostLabel() const { return cost_; }
    engine::LabelTTF* getStrengthLabel() const { return strength_; }
    CCTimerLabel* getCoolDownLabel() const { return coolDown_; }
    StrengthPurchase& getPurchase() { return purchase_; }
    // The editor window opened for this boss, until it closes.
    TabModelLayer* getEditor() const { return editor_; }

private:
    // Told when the editor window goes.
    struct EditorWatch : TabModelLayerDelegate {
        BossChallengeLayer* owner = nullptr;
        void tabModalLayerCloseBack() override;
    };

    void initLeft();
    void initRight();
    void loadLeft();
    void loadRight();
    void fightResult();
    void dropCoolDown();
    void dropEditor();
    void sendScreen();

    std::string guid_;
    TabModelLayer* window_ = nullptr;
    ReplyGate gate_{this};
    StrengthPurchase purchase_{this, [this] { ::showStrengthOn(strength_); }};
    CCMyListView* hurtList_ = nullptr;
    engine::LabelTTF* strength_ = nullptr;
    engine::LabelTTF* cost_ = nullptr;
    engine::Node* right_ = nullptr;
    CCTimerLabel* coolDown_ = nullptr;
    TabModelLayer* editor_ = nullptr;  // held while open
    EditorWatch watch_;
};
