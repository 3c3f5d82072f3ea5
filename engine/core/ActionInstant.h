/*
 * Declares actions without a duration of their own, built on one rule: any step leads straight to
 * update(1). Concrete actions put their effect in update and ignore its argument, so it makes no
 * difference whether they are stepped directly or updated by a containing action. The callback
 * family adds a second level, where update protects the objects involved and execute makes the
 * call.
 */
#pragma once
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/core/Action.h"

namespace engine {

// Happens at once, on the step it is first reached.
class ActionInstant : public FiniteTimeAction {
public:
    // A subclass that doesn't override this yields null, and copying a Sequence or Spawn then
    // leaves that action out.
    ActionInstant* copy() const override { return nullptr; }
    // True even before the first step, so it can't tell whether the effect has happened.
    bool isDone() const override { return true; }
    void step(float) override { update(1); }
};

// Makes the node visible; running it again changes nothing more.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* copy() const override { return new Show(); }
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* copy() const override { return new Hide(); }
    void update(float) override;
};

// Sets the position outright, with no regard to where the node was.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    Place* copy() const override;
    void update(float) override;

private:
    Point position_;
};

// Through Node::setFlipX / setFlipY.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    FlipX* copy() const override;
    void update(float) override;

private:
    bool flip_ = false;
};

// Sets the flip state to the given value rather than toggling it, so repeating the action is
// harmless.
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flip);
    FlipY* copy() const override;
    void update(float) override;

private:
    bool flip_ = false;
};

// Calls selectorTarget->selector() (the target is retained by the action),
// or a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Object* selectorTarget, CallSelector selector);
    static CallFunc* create(std::function<void()> fn);
    ~CallFunc() override;
    CallFunc* copy() const override;
    void update(float) override;
    Object* getTargetCallback() const { return selectorTarget_; }

protected:
    // The hook for subclasses. Override this rather than update, which holds the references that
    // keep the action and selector target alive during the call.
    virtual void execute();
    void setSelectorTarget(Object* t);

    // Holds a reference; change it through setSelectorTarget so the counts stay balanced.
    Object* selectorTarget_ = nullptr;
    CallSelector selector_ = nullptr;
    std::function<void()> fn_;
};

// Calls selectorTarget->selector(node) with the acting node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Object* selectorTarget, NodeSelector selector);
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* copy() const override;

protected:
    void execute() override;

    // Kept apart from the base selector_ because the signature differs; CallFuncN::execute looks
    // at this pair alone.
    NodeSelector nodeSelector_ = nullptr;
    std::function<void(Node*)> nodeFn_;
};

// Calls selectorTarget->selector(node, data); the data is not owned.
class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Object* selectorTarget, NodeDataSelector selector, void* data);
    CallFuncND* copy() const override;

protected:
    void execute() override;

    NodeDataSelector dataSelector_ = nullptr;
    void* data_ = nullptr;
};

// Removes the acting node from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* copy() const override;
    void update(float) override;

private:
    bool cleanup_ = true;
};

}  // namespace engine
