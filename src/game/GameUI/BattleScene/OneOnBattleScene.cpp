/*
 * Puts an empty battle layer into the current scene, unless one already hangs there under its tag
 * or no scene exists.
 */
#include "game/GameUI/BattleScene/OneOnBattleScene.h"

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/GameUI/SceneControl/SceneControl.h"

void OneOnBattleScene::scene() {
    engine::Scene* scene = SceneControl::instance()->getCCScene();
    if (scene && !scene->getChildByTag(SceneControl::kTagBattleLayer))
        scene->addChild(engine::Layer::create(), 0, SceneControl::kTagBattleLayer);
}
