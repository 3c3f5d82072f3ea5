#pragma once
#include "engine/base/Object.h"

namespace engine {

class Node;

constexpr int kActionTagInvalid = -1;

// Something a node does over time. The action manager runs it: start,
// step every frame until done, stop. A stopped action has no target.
class Action : public Object {
public:
    // A fresh, unstarted action with the same parameters (one reference,
    // owned by the caller); null for actions that cannot be copied.
    Action* copy() const override { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop() { target_ = nullptr; }
    // dt: seconds since the previous step.
    virtual void step(float /*dt*/) {}
    // t: progress from 0 to 1.
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kActionTagInvalid;

private:
    friend class ActionManager;
    int managed_ = 0;  // running in the action manager
};

// An action with a duration, fixed when it is created.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* copy() const override { return nullptr; }
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

}  // namespace engine
