#include "game/GameUI/MainCityScene/MainCityScene.h"

#include "engine/core/Scene.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/protocol/GameAction.h"

namespace {
int gLastModelId = 0;
}

engine::Scene* MainCityScene::scene() {
    engine::Scene* scene = SceneControl::instance()->getCCScene();
    if (scene && !scene->getChildByTag(kTagInScene))
        if (MainCityScene* city = create()) scene->addChild(city, 0, kTagInScene);
    return scene;
}

void MainCityScene::stopScheduler(bool stop) { schedulerStopped_ = stop; }

void MainCityScene::sendAction1006() { GameAction::Instance()->ActionRequest(1006); }

void MainCityScene::openModelByModelId(int modelId) { gLastModelId = modelId; }

int MainCityScene::lastOpenedModelId() { return gLastModelId; }
