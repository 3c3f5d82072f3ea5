/*
 * Blocks touches except in a rectangular hole, where the first touch is reported to a delegate and
 * later ones are let through. An optional timer takes the layer off its parent.
 */
#include "CCKit/UnTouchLayer.h"

#include "CCKit/CCKitTouch.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"

using namespace engine;

bool UnTouchLayer::init() {
    if (!Layer::init()) return false;
    delegate_ = nullptr;
    holeCentre_ = Point();
    holeSize_ = Size();
    canClick_ = true;
    setTouchEnabled(true);
    return true;
}

void UnTouchLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void UnTouchLayer::addColorLayer(const Point& centre, const Size& size) {
    holeCentre_ = centre;
    holeSize_ = size;
}

void UnTouchLayer::setDismissTime(float t) {
    // Cancelling first restarts the wait from t.
    unschedule(sel(&UnTouchLayer::dismisselef));
    scheduleOnce(sel(&UnTouchLayer::dismisselef), t);
}

void UnTouchLayer::dismisselef(float) {
    unschedule(sel(&UnTouchLayer::dismisselef));
    removeFromParentAndCleanup(true);
}

bool UnTouchLayer::ccTouchBegan(Touch* touch, Event*) {
    if (!canClick_) return true;
    if (!isVisibleUpToRoot(this)) return false;
    const Point p = touch->getLocation();
    // Edges are cut to whole numbers and do not count as inside: a hole 40 wide centred on 100
    // accepts x above 80 and below 120.
    const int left = static_cast<int>(holeCentre_.x - holeSize_.width * 0.5f);
    const int bottom = static_cast<int>(holeCentre_.y - holeSize_.height * 0.5f);
    const bool inside = left < p.x && p.x < left + static_cast<int>(holeSize_.width) && bottom < p.y &&
                        p.y < bottom + static_cast<int>(holeSize_.height);
    if (!inside) return true;
    if (!delegate_) return false;
    UnTouchDelegate* d = delegate_;
    // Cleared before the call, so the report comes once and the callback can set a new delegate
    // without it being wiped afterwards.
    delegate_ = nullptr;
    d->unTouchBegan();
    return true;
}
