#pragma once
#include <memory>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/core/Touch.h"

namespace engine {

// Receiver of touches. Targeted delegates get one touch at a time and claim
// it by returning true from ccTouchBegan; standard delegates get the set of
// touches no swallowing claimer took.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool ccTouchBegan(Touch*, Event*) { return false; }
    virtual void ccTouchMoved(Touch*, Event*) {}
    virtual void ccTouchEnded(Touch*, Event*) {}
    virtual void ccTouchCancelled(Touch*, Event*) {}
    virtual void ccTouchesBegan(Set*, Event*) {}
    virtual void ccTouchesMoved(Set*, Event*) {}
    virtual void ccTouchesEnded(Set*, Event*) {}
    virtual void ccTouchesCancelled(Set*, Event*) {}
};

class TouchHandler {
public:
    TouchHandler(TouchDelegate* d, int priority);
    virtual ~TouchHandler();
    TouchHandler(const TouchHandler&) = delete;
    TouchHandler& operator=(const TouchHandler&) = delete;
    TouchDelegate* getDelegate() const { return delegate_; }
    int getPriority() const { return priority_; }

private:
    TouchDelegate* delegate_;
    Object* owner_;  // the delegate as an engine object, retained
    int priority_;
};

class TargetedTouchHandler : public TouchHandler {
public:
    TargetedTouchHandler(TouchDelegate* d, int priority, bool swallows);
    ~TargetedTouchHandler() override;
    bool isSwallowsTouches() const { return swallows_; }
    // Touches this delegate claimed and that have not ended; a stealer adds
    // the touch back here after cancelling it.
    Set* getClaimedTouches() const { return claimed_; }

private:
    bool swallows_;
    Set* claimed_;
};

// Offers touches to delegates: targeted ones first, then standard ones; in
// each list a lower priority first and, at equal priority, the latest
// registration first. Registering and removing during a dispatch take effect
// when it ends; a delegate that is an engine object is retained while
// registered; registering twice is ignored. Visibility plays no part.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();

    // The registered handler of the delegate (as of now), or null.
    TouchHandler* findHandler(TouchDelegate* delegate) const;
    TargetedTouchHandler* findTargetedHandler(TouchDelegate* delegate) const;
    bool isDispatching() const { return locked_ > 0; }

    void touchesBegan(Set* touches, Event* event);
    void touchesMoved(Set* touches, Event* event);
    void touchesEnded(Set* touches, Event* event);
    // Also the way to steal a touch: every claimer gets ccTouchCancelled and
    // forgets it.
    void touchesCancelled(Set* touches, Event* event);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Op {
        enum Kind { AddStandard, AddTargeted, Remove, RemoveAll } kind;
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        Object* owner;  // retained until applied (adds only)
    };

    void dispatch(Set* touches, Event* event, Phase phase);
    void submit(const Op& op);
    void apply(const Op& op);
    void flush();
    template <class H>
    static void insertSorted(std::vector<std::unique_ptr<H>>& list, std::unique_ptr<H> h);

    std::vector<std::unique_ptr<TargetedTouchHandler>> targeted_;
    std::vector<std::unique_ptr<TouchHandler>> standard_;
    std::vector<Op> pending_;
    int locked_ = 0;
};

}  // namespace engine
