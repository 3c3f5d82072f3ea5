/*
 * Bends the time of a wrapped interval action. The wrapper takes over the inner action's duration,
 * starts and stops it along with itself, and on update passes it ease(t) in place of t. The inner
 * action is driven through update alone, so its own elapsed time doesn't advance here. The
 * concrete classes add a curve and the matching create and copy.
 */
#include "engine/core/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

template <class T, class... Args>
T* makeEase(ActionInterval* action, Args... args) {
    return createWithInit(new T(), [&](T* e) { return e->initWithAction(action, args...); });
}

// The inner action is copied too, so the two eases share no running state. The inner copy is
// autoreleased because initWithAction retains it; the returned ease is not, so the caller owns it.
template <class T, class... Args>
T* copyEase(ActionInterval* inner, Args... args) {
    auto* e = new T();
    e->initWithAction(static_cast<ActionInterval*>(inner->copy()->autorelease()), args...);
    return e;
}

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // Retaining before the release keeps the action alive when it is the one already held.
    action->retain();
    if (inner_) inner_->release();
    inner_ = action;
    return ActionInterval::initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!target_) return;
    // The ends bypass the curve, so rounding in pow or sin can't leave the inner action short of
    // its end.
    inner_->update(t <= 0 ? 0.f : (t >= 1 ? 1.f : ease(t)));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return makeEase<EaseIn>(action, rate); }
EaseIn* EaseIn::copy() const { return copyEase<EaseIn>(inner_, rate_); }
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return makeEase<EaseOut>(action, rate); }
EaseOut* EaseOut::copy() const { return copyEase<EaseOut>(inner_, rate_); }
// Rate 0 would divide by zero; it jumps to the end instead.
float EaseOut::ease(float t) const { return rate_ == 0 ? 1.f : std::pow(t, 1 / rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return makeEase<EaseInOut>(action, rate); }
EaseInOut* EaseInOut::copy() const { return copyEase<EaseInOut>(inner_, rate_); }
// With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2 - t, rate_);
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action); }
EaseSineIn* EaseSineIn::copy() const { return copyEase<EaseSineIn>(inner_); }
float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return makeEase<EaseSineOut>(action); }
EaseSineOut* EaseSineOut::copy() const { return copyEase<EaseSineOut>(inner_); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return makeEase<EaseSineInOut>(action); }
EaseSineInOut* EaseSineInOut::copy() const { return copyEase<EaseSineInOut>(inner_); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }

}  // namespace engine
