#include "game/GameUI/CreateRoleScene/CreateRoleScene.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"

using namespace engine;

bool CreateRoleScene::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    if (LabelTTF* label = LabelTTF::create(CCLocalizedString("INTRO_COMES_LATER"), "Arial", 16)) {
        label->setPosition(win.width / 2, win.height / 2);
        addChild(label);
    }
    return true;
}

Scene* CreateRoleScene::scene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (CreateRoleScene* layer = create()) scene->addChild(layer, 0, kTagInScene);
    return scene;
}
