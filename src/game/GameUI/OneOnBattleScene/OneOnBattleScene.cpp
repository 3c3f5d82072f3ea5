/*
 * Plays the battles queued in TeamBattleData one after another on a single BattleScene.
 * battleIndex_ counts from 1 and picks the battle getCurBattleData returns; jumpNextBattle moves
 * it on, reached from the jump button and from overGame. While more battles follow the current
 * one, a jump button stands in the result button's place and the real one waits hidden in
 * spareButton_. Reaching the last battle swaps them back, and stepping past it ends the whole team
 * battle.
 */
#include "game/GameUI/OneOnBattleScene/OneOnBattleScene.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/TeamBattleData.h"

using namespace engine;

OneOnBattleScene* OneOnBattleScene::create() {
    return createWithInit(new OneOnBattleScene(), [](OneOnBattleScene* s) { return s->init(); });
}

Scene* OneOnBattleScene::scene() {
    SceneControl* control = SceneControl::instance();
    Scene* persistent = control->getCCScene();
    if (!persistent) return nullptr;
    if (TeamBattleData::instance()->battles.empty()) {
        logWarn("team battle: the queue holds no battle; back to the window that started it");
        control->changeLayer(2);
        return nullptr;
    }
    OneOnBattleScene* battle = create();
    if (!battle) return nullptr;
    persistent->addChild(battle, 0, SceneControl::kTagBattleLayer);
    return persistent;
}

bool OneOnBattleScene::init() {
    // Both fields are set before BattleScene::init, so an override called from there already sees
    // the first battle and no held button.
    spareButton_ = nullptr;
    battleIndex_ = 1;
    return BattleScene::init(2);
}

int OneOnBattleScene::battleCount() const {
    return static_cast<int>(TeamBattleData::instance()->battles.size());
}

BattleData* OneOnBattleScene::getCurBattleData() {
    auto& battles = TeamBattleData::instance()->battles;
    // With 3 battles, indexes 1 to 3 map to elements 0 to 2; index 4, reached after the last
    // battle, gives null. The pointer goes into the vector, so it holds only until the queue is
    // changed.
    if (battleIndex_ < 1 || battleIndex_ > static_cast<int>(battles.size())) return nullptr;
    return &battles[static_cast<size_t>(battleIndex_ - 1)];
}

void OneOnBattleScene::startAgainBattle() {
    // Must be cleared for a restart: loadBottomBt builds no jump button while one is held.
    spareButton_ = nullptr;
    battleIndex_ = 1;
    initSprite(false);
}

void OneOnBattleScene::loadBottomBt() {
    BattleScene::loadBottomBt();
    // On the last battle, which includes a queue of one, the plain result button stays.
    if (battleIndex_ == battleCount() || spareButton_) return;
    CCButton* result = getResultButton();
    if (!result) return;
    CCButton* jump = getButton(this, sel(&OneOnBattleScene::jumpCallBack), FIT_STR("555041", "png").c_str(), nullptr,
                               nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
    if (!jump) return;
    if (Sprite* mark = picture("555042")) {
        mark->setPosition(-16, 2);
        jump->addChild(mark, 1000);
    }
    CCLabelExtShadow* label = CCLabelExtShadow::create(CCLocalizedString("JUMPER_OVER"), "STLiti", 12);
    label->setTextColor(ccColor3B{245, 229, 169});
    label->setPosition(-16, 2);
    jump->addChild(label, 1000);
    addChild(jump, kZControls);
    result->setVisible(false);
    jump->setPosition(result->getPosition());
    // The jump button takes over place, tag and the result button slot, so getResultButton now
    // returns it.
    jump->setButtonTagVal(result->getButtonTagVal());
    setResultButton(jump);
    spareButton_ = result;
}

void OneOnBattleScene::overGame() {
    jumpNextBattle();
}

void OneOnBattleScene::setJumpBtState() {
    // Undoes the disabled state that jumpNextBattle leaves on the button between battles.
    if (CCButton* shown = getResultButton()) shown->setState(CCButton::kStateNormal);
}

void OneOnBattleScene::jumpCallBack(Object*) {
    jumpNextBattle();
}

void OneOnBattleScene::jumpNextBattle() {
    // Ending a battle may drop the scene's last reference while this method still runs.
    RetainGuard<OneOnBattleScene> keep(this);
    // The index moves before endSingleBattle, so getCurBattleData already answers for the next
    // battle. With 3 battles, 1 to 2 disables the jump button, 2 to 3 restores the result button,
    // and 3 to 4 ends everything.
    ++battleIndex_;
    const int count = battleCount();
    endSingleBattle();
    if (battleIndex_ > count) {
        endTotalBattle();
        return;
    }
    initNextLogLayer();
    CCButton* shown = getResultButton();
    if (battleIndex_ < count) {
        if (shown) shown->setState(CCButton::kStateDisabled);
        return;
    }
    // The last battle: the result button comes back.
    if (spareButton_) {
        CCButton* result = spareButton_;
        spareButton_ = nullptr;
        if (shown) {
            // Position and tag are copied back before the removal, which may free the jump button.
            result->setPosition(shown->getPosition());
            result->setButtonTagVal(shown->getButtonTagVal());
            shown->removeFromParentAndCleanup(true);
        }
        setResultButton(result);
        result->setVisible(true);
    }
    loadResultBt(true);
}
