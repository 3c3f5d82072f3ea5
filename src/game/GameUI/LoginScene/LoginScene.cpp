#include "game/GameUI/LoginScene/LoginScene.h"

#include "engine/core/Scene.h"

engine::Scene* LoginScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(LoginScene::create());
    return scene;
}
