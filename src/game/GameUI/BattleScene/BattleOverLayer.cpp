#include "game/GameUI/BattleScene/BattleOverLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/StaticData.h"

using namespace engine;

bool BattleOverLayer::init() {
    return Layer::init();
}

void BattleOverLayer::setBattleOverType(const std::string&) {
    if (getChildByTag(kTagContinue)) return;
    CCButton* goOn = getButton(this, sel(&BattleOverLayer::gotoCallBack), FIT_STR("20301", "png").c_str(),
                               FIT_STR("20302", "png").c_str(), CCLocalizedString("BUTTON_GOON"), nullptr, nullptr,
                               -128, "STLiti", 16, true);
    if (!goOn) return;
    const Size win = Director::instance()->getWinSize();
    goOn->setPosition(win.width - 80, 30);
    addChild(goOn, 1, kTagContinue);
}

void BattleOverLayer::gotoCallBack(Object*) {
    RetainGuard<BattleOverLayer> keep(this);
    if (StaticData::instance()->plotIndex <= 0) SoundController::Instance()->playBgSound("city.mp3", true);
    else SoundController::Instance()->stopBgSound();
    SceneControl::instance()->changeLayer(2);
}
