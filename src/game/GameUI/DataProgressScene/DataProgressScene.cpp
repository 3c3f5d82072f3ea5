#include "game/GameUI/DataProgressScene/DataProgressScene.h"

#include "engine/core/Scene.h"

engine::Scene* DataProgressScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(DataProgressScene::create());
    return scene;
}
