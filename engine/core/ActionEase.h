/*
 * Declares time-bending wrappers around an interval action. The base class owns the inner action
 * and forwards start, stop and update to it, while a subclass supplies just the curve. Curves with
 * a rate share an intermediate class that stores it; the sine curves derive from the base
 * directly.
 */
#pragma once
#include "engine/core/ActionInterval.h"

namespace engine {

// Runs the inner action with its time bent by ease(t); ease(0) = 0 and
// ease(1) = 1, so end values are exact.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    // ActionEase::update asks for values strictly between 0 and 1 and handles the ends itself.
    virtual float ease(float t) const = 0;
    // Retained; it has to be set by initWithAction before the action is started.
    ActionInterval* inner_ = nullptr;
};

// Its initWithAction hides the one-argument form of the base, so initializing a rate ease needs a
// rate.
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

protected:
    float rate_ = 1;
};

// t^rate
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* copy() const override;

protected:
    float ease(float t) const override;
};

// t^(1/rate)
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* copy() const override;

protected:
    float ease(float t) const override;
};

// (2t)^rate / 2 for the first half, mirrored for the second.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* copy() const override;

protected:
    float ease(float t) const override;
};

// 1 - cos(t * pi / 2): starts slowly, 0.5 gives about 0.293.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* copy() const override;

protected:
    float ease(float t) const override;
};

// sin(t * pi / 2): ends slowly, 0.5 gives about 0.707.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* copy() const override;

protected:
    float ease(float t) const override;
};

// Half a cosine wave, slow at both ends; 0.5 gives 0.5.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* copy() const override;

protected:
    float ease(float t) const override;
};

}  // namespace engine
