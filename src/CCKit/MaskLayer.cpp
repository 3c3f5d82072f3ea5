/*
 * Covers the window with a colour layer that takes touches while it is on stage. init attaches it
 * to the running scene, onEnter and onExit pair the touch registration, and close takes it down.
 */
#include "CCKit/MaskLayer.h"

#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

bool MaskLayer::init(const ccColor4B& colour) {
    if (!initWithColor(colour)) return false;
    // Without a running scene the layer stays unattached, yet init still succeeds.
    if (Scene* scene = Director::instance()->getRunningScene())
        scene->addChild(this, CCModalLayer::kZInScene, CCModalLayer::kTagInScene);
    setContentSize(Director::instance()->getWinSize());
    autorelease();
    return true;
}

void MaskLayer::onEnter() {
    LayerColor::onEnter();
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

void MaskLayer::onExit() {
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    LayerColor::onExit();
}

void MaskLayer::close() {
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    removeFromParentAndCleanup(true);
}
