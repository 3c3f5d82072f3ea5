#pragma once
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

// Window-sized node that can receive touches. While touch enabled and
// running it is registered with the touch dispatcher: in onEnter before its
// children enter (so at equal priority they are served before it), removed
// in onExit.
class Layer : public Node, public TouchDelegate {
public:
    ENGINE_CREATE_FUNC(Layer)
    Layer();
    bool init() override;

    bool isTouchEnabled() const { return touchEnabled_; }
    // (Un)registers at once while running.
    virtual void setTouchEnabled(bool enabled);
    // Standard delegate at priority 0 unless overridden.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

protected:
    bool touchEnabled_ = false;
};

}  // namespace engine
