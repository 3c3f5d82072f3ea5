#pragma once
#include <functional>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/RGBAProtocol.h"

namespace engine {

class Touch;

// Events a control sends to its targets (a bit set).
enum ControlEvent : unsigned {
    kControlEventValueChanged = 1u << 12,
};

// A control's handler: (sender, event).
using ControlSelector = void (Object::*)(Object* sender, unsigned controlEvent);
template <class T>
ControlSelector controlSelector(void (T::*f)(Object*, unsigned)) {
    return static_cast<ControlSelector>(f);
}

// Base of the widgets that take touches on their own: enabled state, touch
// priority (a targeted, swallowing delegate while touch enabled and
// running) and the targets of its events. Anchor (0.5, 0.5), placed by it.
class Control : public RGBAImpl<Layer> {
public:
    static constexpr int kDefaultTouchPriority = -128;

    bool init() override;

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Takes effect at once while registered.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void registerWithTouchDispatcher() override;

    // Targets are not retained: remove a target before it goes away.
    void addTargetWithActionForControlEvents(Object* target, ControlSelector action, unsigned events);
    void removeTargetWithActionForControlEvents(Object* target, ControlSelector action, unsigned events);
    using Handler = std::function<void(Control* sender, unsigned controlEvent)>;
    void addHandlerForControlEvents(Handler handler, unsigned events);
    // Calls every target and handler of each event in events, in the order
    // they were added.
    void sendActionsForControlEvents(unsigned events);

    // The touch is inside the content rectangle.
    bool isTouchInside(Touch* touch) const;
    // The control and all its ancestors are visible.
    bool hasVisibleParents() const;

protected:
    // What a touch needs before the control looks at it: enabled, visible
    // and running.
    bool acceptsTouches() const { return enabled_ && running_ && hasVisibleParents(); }

private:
    struct Target {
        Object* target;
        ControlSelector action;
        Handler handler;
        unsigned events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    int touchPriority_ = kDefaultTouchPriority;
};

}  // namespace engine
