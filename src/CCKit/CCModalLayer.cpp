/*
 * Shows a modal layer on the running scene, animates it in and out and tells a delegate about each
 * stage. The show methods choose a show type and hand over to addCCModalLayerToScene;
 * didAnimationEnd reports once the layer is in place. dimiss picks the way out from that same show
 * type and ends in purge, which removes the layer. dismissing_ and purged_ make sure that closing
 * happens once.
 */
#include "CCKit/CCModalLayer.h"

#include "CCKit/CCKitTouch.h"
#include "engine/base/Log.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/NotificationCenter.h"

using namespace engine;

CCModalLayer::CCModalLayer() {
    init(Rect());
}

CCModalLayer::CCModalLayer(const Rect& rect) {
    init(rect);
}

bool CCModalLayer::init(const Rect& rect) {
    if (!Layer::init()) return false;
    showType_ = kCCModalLayerShowTypeDropIn;
    delegate_ = nullptr;
    touchDispatch_ = false;
    setTouchEnabled(true);
    setContentSize(rect.size.width == 0 && rect.size.height == 0 ? Director::instance()->getWinSize()
                                                                 : rect.size);
    setAnchorPoint(Point(0.5f, 0.5f));
    ignoreAnchorPointForPosition(false);
    return true;
}

void CCModalLayer::setVisible(bool visible) {
    if (Node* content = getChildByTag(kTagContent)) content->setVisible(visible);
    Layer::setVisible(visible);
}

void CCModalLayer::onExit() {
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    Layer::onExit();
}

bool CCModalLayer::ccTouchBegan(Touch*, Event*) {
    return !touchDispatch_ && isVisibleUpToRoot(this);
}

void CCModalLayer::registerWithTouchDispatcher() {
    // The last argument makes the layer swallow the touches it claims, keeping them from handlers
    // served later.
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void CCModalLayer::show(bool animated) {
    animated_ = animated;
    showType_ = kCCModalLayerShowTypeDropIn;
    addCCModalLayerToScene();
}

void CCModalLayer::fadeIn(float t) {
    showType_ = kCCModalLayerShowTypeFadeIn;
    addCCModalLayerToScene();
    runAction(
        Sequence::create(FadeIn::create(t), CallFunc::create(this, sel(&CCModalLayer::didAnimationEnd))));
}

void CCModalLayer::popOver(float t) {
    showType_ = kCCModalLayerShowTypePopOver;
    addCCModalLayerToScene();
    setScale(0.1f);
    runAction(Sequence::create(ScaleTo::create(t, 1.0f),
                               CallFunc::create(this, sel(&CCModalLayer::didAnimationEnd))));
}

void CCModalLayer::addCCModalLayerToScene() {
    // Gives up the creator's reference so that the scene's becomes the owning one. A layer must
    // therefore be shown only once.
    autorelease();
    if (delegate_) delegate_->notifyCCModalLayerWillLayout(this);
    Scene* scene = Director::instance()->getRunningScene();
    if (!scene) {
        logWarn("modal layer: no running scene");
        return;
    }
    scene->addChild(this, kZInScene, kTagInScene);
    const Size win = Director::instance()->getWinSize();
    if (showType_ != kCCModalLayerShowTypeDropIn) {
        // Fade-in and pop-over report the layout when their animation ends.
        setPosition(win.width / 2, win.height / 2);
        return;
    }
    if (!animated_) {
        setPosition(win.width / 2, win.height / 2);
        didAnimationEnd();
        return;
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    const int h = static_cast<int>(win.height);
    // Starts one window height above the centre. For a height of 640, y goes from 960 down to 320,
    // up 12 to 332 and back to 320, a small bounce.
    setPosition(win.width / 2, static_cast<float>(h + h / 2));
    runAction(Sequence::create(MoveBy::create(0.3f, Point(0, static_cast<float>(-h))),
                               MoveBy::create(0.1f, Point(0, static_cast<float>(h / 50))),
                               MoveBy::create(0.08f, Point(0, static_cast<float>(-(h / 50)))),
                               CallFunc::create(this, sel(&CCModalLayer::didAnimationEnd))));
}

void CCModalLayer::didAnimationEnd() {
    if (delegate_) delegate_->notifyCCModalLayerDidLayout(this);
}

void CCModalLayer::dimiss(float t) {
    if (dismissing_ || purged_) return;
    dismissing_ = true;
    RetainGuard<CCModalLayer> keep(this);
    // Also stops an opening animation, so its closing callback cannot report DidLayout after the
    // dismissal has begun.
    stopAllActions();
    NotificationCenter::shared().postNotification("FORCE_KEYBOARD_HIDE");
    if (delegate_) delegate_->notifyCCModalLayerWillDimiss(this);
    CallFunc* then = CallFunc::create(this, sel(&CCModalLayer::purge));
    switch (showType_) {
        case kCCModalLayerShowTypeFadeIn:
            runAction(Sequence::create(FadeOut::create(t), then));
            break;
        case kCCModalLayerShowTypePopOver:
            runAction(Sequence::create(ScaleTo::create(t, 0.1f), then));
            break;
        default:
            // Drop-in layers use a fixed 0.3 seconds and ignore t.
            if (animated_)
                runAction(Sequence::create(MoveBy::create(0.3f, Point(0, getContentSize().height)), then));
            else
                purge();
            break;
    }
}

void CCModalLayer::purge() {
    if (purged_) return;
    // Set before the delegate is told, so a purge from inside that callback returns at once.
    purged_ = true;
    RetainGuard<CCModalLayer> keep(this);
    if (delegate_) delegate_->notifyCCModalLayerDidDimiss(this);
    removeFromParentAndCleanup(true);
}

void CCModalLayer::close(Object*) {
    dimiss(0.1f);
    // Without animation the layer may already be destroyed here, so nothing after dimiss may use
    // its members.
    NotificationCenter::shared().postNotification("BUTTON_CLICK");
}
