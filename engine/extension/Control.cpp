/*
 * Registers a widget for touches at its own priority and passes its events on to targets and
 * handlers. Both kinds of receiver share one list: adding appends to it, removing clears event
 * bits in it, and sending walks a copy of it. Derived widgets test a touch with the two queries at
 * the end and then report the outcome by sending.
 */
#include "engine/extension/Control.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

bool Control::init() {
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setTouchEnabled(true);
    return true;
}

void Control::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    if (running_ && touchEnabled_) {
        TouchDispatcher* d = Director::instance()->getTouchDispatcher();
        // The dispatcher ignores a second registration, so the old one has to go first for the new
        // priority to count.
        d->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Control::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, true);
}

void Control::addTargetWithActionForControlEvents(Object* target, ControlSelector action, unsigned events) {
    if (target && action && events) targets_.push_back({target, action, nullptr, events});
}

void Control::removeTargetWithActionForControlEvents(Object* target, ControlSelector action,
                                                     unsigned events) {
    // Clears only the given bits: a target added for bits 1 and 2 and removed for bit 1 still gets
    // bit 2. A null action matches each action of the target.
    for (Target& t : targets_)
        if (t.target == target && (!action || t.action == action)) t.events &= ~events;
    targets_.erase(
        std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.events == 0; }),
        targets_.end());
}

void Control::addHandlerForControlEvents(Handler handler, unsigned events) {
    if (handler && events) targets_.push_back({nullptr, nullptr, std::move(handler), events});
}

void Control::sendActionsForControlEvents(unsigned events) {
    RetainGuard<Control> keep(this);
    // A target may add or remove targets while it runs.
    const std::vector<Target> snapshot = targets_;
    // Lowest event first. The test for 0 ends the loop after the top bit, where the shift gives 0
    // and bit <= events would hold for ever.
    for (unsigned bit = 1; bit != 0 && bit <= events; bit <<= 1) {
        if (!(events & bit)) continue;
        for (const Target& t : snapshot) {
            if (!(t.events & bit)) continue;
            if (t.handler)
                t.handler(this, bit);
            else
                (t.target->*t.action)(this, bit);
        }
    }
}

bool Control::isTouchInside(Touch* touch) const {
    const Point p = convertTouchToNodeSpace(touch);
    return Rect(Point(), contentSize_).containsPoint(p);
}

bool Control::hasVisibleParents() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace engine
