#include "game/Battle/BattleScene.h"

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/GameUI/SceneControl/SceneControl.h"

namespace {
void addBattleLayer() {
    engine::Scene* scene = SceneControl::instance()->getCCScene();
    if (scene && !scene->getChildByTag(SceneControl::kTagBattleLayer))
        scene->addChild(engine::Layer::create(), 0, SceneControl::kTagBattleLayer);
}
}  // namespace

void BattleScene::scene() {
    addBattleLayer();
}

void OneOnBattleScene::scene() {
    addBattleLayer();
}
