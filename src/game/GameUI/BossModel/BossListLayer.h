#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/BossModel/StrengthPurchase.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCMyListView;

// The world bosses the player has met: health, state and countdown per row,
// the boss strength with its purchase and the cool-down between challenges;
// without a boss a page pointing to the adventure and the friends. A tab of
// the boss window and of the adventure window.
class BossListLayer : public engine::Layer,
                      public CmdHandleDelegate,
                      public CCTimerLabelDelegate,
                      public CCAlertDelegate,
                      public TabShownDelegate {
public:
    static constexpr int kTagNoBoss = 700;
    static constexpr int kTagRowTimerBase = 10086;
    static constexpr int kModuleAdventure = 18;
    static constexpr int kModuleFriends = 10;
    static constexpr float kBarWidth = 240;
    static constexpr float kBarBase = 7;

    ENGINE_CREATE_FUNC(BossListLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void tabShown(TabModelLayer* window, int tab) override;

    void cmdHandle(ByteArray* reply) override;
    void timerEnd(CCTimerLabel* label) override;
    void addSpeed(CCTimerLabel*) override {}
    void pressSure(CCAlertLayer* alert) override { purchase_.pressSure(alert); }
    void pressClose(CCAlertLayer* alert) override { purchase_.pressClose(alert); }

    void buyBtnCallBack(engine::Object* sender);
    void btnCallBack(engine::Object* sender);
    void goBtnCallBack(engine::Object* sender);
    void timeCallBack(float dt);
    void sendBosses();

    CCMyListView* getList() const { return list_; }
    engine::LabelTTF* getCoolDownLabel() const { return coolDown_; }
    engine::LabelTTF* getStrengthLabel() const { return strength_; }
    engine::Node* getNoBossPage() const { return getChildByTag(kTagNoBoss); }
    StrengthPurchase& getPurchase() { return purchase_; }

private:
    void initTable();
    void load();
    void loadNoneBoss();
    void loadTable();
    void showStrength();

    ReplyGate gate_{this};
    StrengthPurchase purchase_{this, [this] { showStrength(); }};
    CCMyListView* list_ = nullptr;
    engine::LabelTTF* coolDown_ = nullptr;
    engine::LabelTTF* strength_ = nullptr;
    bool shownBefore_ = false;
};

// The strength panel of the boss screens: the picture "1352" with the
// strength icon, an invisible purchase button and the strength label, which
// it answers.
engine::LabelTTF* addStrengthPanel(engine::Node* parent, engine::Object* target, engine::ObjectSelector buy, int z);
// "%d/%d" of the current and maximum strength on the label.
void showStrengthOn(engine::LabelTTF* label);
