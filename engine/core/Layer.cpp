/*
 * Fills the design area and keeps touch registration in step with two flags, touch enabled and
 * running: the dispatcher is told when the second of them becomes true, and again when either is
 * lost.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer::Layer() {
    ignoreAnchor_ = true;
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Layer::init() {
    setContentSize(Director::instance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // A layer that is not running only stores the flag, which onEnter() reads later.
    if (!running_) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        Director::instance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() { Director::instance()->getTouchDispatcher()->addStandardDelegate(this, 0); }

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) Director::instance()->getTouchDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
