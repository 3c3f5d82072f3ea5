/*
 * Shows one message layer at a time through a single static pointer. The first request builds the
 * layer and adds it to the running scene; later ones put their pieces on that same layer. Timer
 * and touch both end in freeInstance.
 */
#include "game/GameUI/common/CCTipsLayer.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace {
CCTipsLayer* gToast = nullptr;
}

CCTipsLayer* CCTipsLayer::current() {
    return gToast;
}

void CCTipsLayer::instance(const std::string& text, short seconds, int zOrder) {
    if (text.empty()) return;
    if (!gToast) {
        Scene* scene = Director::instance()->getRunningScene();
        if (!scene) return;
        auto* layer = new CCTipsLayer();
        if (!layer->init()) {
            delete layer;
            return;
        }
        layer->setTouchEnabled(true);
        const Size win = Director::instance()->getWinSize();
        layer->setPosition(win.width / 2, win.height / 2);
        scene->addChild(layer, zOrder);
        // The scene holds the layer from here on; gToast takes no reference, which is why leaving
        // the scene and destruction both have to clear it.
        layer->autorelease();
        gToast = layer;
    }
    gToast->showMsgView(text, seconds);
}

void CCTipsLayer::freeInstance() {
    if (!gToast) return;
    CCTipsLayer* layer = gToast;
    // Cleared before the removal, so onExit finds nothing left to clear; the guard keeps the layer
    // alive while it is being taken down.
    gToast = nullptr;
    RetainGuard<CCTipsLayer> keep(layer);
    layer->unscheduleAllSelectors();
    layer->removeFromParentAndCleanup(true);
}

CCTipsLayer::~CCTipsLayer() {
    if (gToast == this) gToast = nullptr;
}

void CCTipsLayer::onExit() {
    // A scene change takes the toast with it.
    if (gToast == this) gToast = nullptr;
    Layer::onExit();
}

void CCTipsLayer::showMsgView(const std::string& text, short seconds) {
    float W = 0, H = 0, by = 0;
    if (Sprite* background = getCCSprite(FIT_STR("23101", "png").c_str(), nullptr)) {
        W = background->getContentSize().width;
        H = background->getContentSize().height;
        by = background->getPositionY();
        background->setPosition(0, 0);
        addChild(background);
    }
    // Without a background W is 0, and the clamp turns -20 into a width of 0.
    const float box = static_cast<float>(std::max(0, static_cast<int>(W - 20)));
    LabelTTF* message = getLabel(text.c_str(), nullptr, "Arial", 12, Size(box, 0), gl::TextHAlign::Center);
    message->setPosition(0, 0);
    addChild(message);
    const std::string hintText =
        strFormatChecked(CCLocalizedString("CLOSE_TIPS_HINT"), static_cast<int>(seconds));
    LabelTTF* hint = LabelTTF::create(hintText, "Arial", 8);
    // With a background 100 high that started at y 0, this is 0 - 50 + 20 = -30, which is 20 above
    // its lower edge.
    hint->setPosition(0, by - H * 0.5f + 20);
    addChild(hint);
    schedule(sel(&CCTipsLayer::purge), static_cast<float>(seconds));
}

void CCTipsLayer::purge(float) {
    freeInstance();
}

void CCTipsLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CCTipsLayer::ccTouchBegan(Touch*, Event*) {
    freeInstance();
    return true;
}
