/*
 * Runs actions that last for a time by turning elapsed seconds into a progress t from 0 to 1.
 * ActionInterval::step does the conversion and calls update, where a concrete action computes its
 * value from a state captured in startWithTarget, so starting must come first. Sequence, Spawn and
 * Repeat split their own t among inner actions, which they retain, start, update and stop;
 * RepeatForever steps its inner action instead. An update may end with the action itself stopped,
 * so the containers check target_ again after calling an inner action. Copies carry the
 * configuration, not the progress.
 */
#include "engine/core/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/RGBAProtocol.h"

namespace engine {

namespace {

template <class T, class Init>
T* make(Init&& init) {
    return createWithInit(new T(), std::forward<Init>(init));
}

float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// Fractions are cut off, so 127.5 gives 127. The negated test also sends NaN to 0, which matters
// because converting NaN to an integer is undefined.
uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

// Null for a null node and for one without RGBAProtocol; fades and tints then do nothing.
RGBAProtocol* rgba(Node* n) { return dynamic_cast<RGBAProtocol*>(n); }

// Entries that aren't finite-time actions are skipped. The pointers are borrowed from the array,
// so the receiver must retain them.
std::vector<FiniteTimeAction*> fromArray(const Array* actions) {
    std::vector<FiniteTimeAction*> v;
    for (Object* o : each<Object>(actions))
        if (auto* a = dynamic_cast<FiniteTimeAction*>(o)) v.push_back(a);
    return v;
}

// The copies are autoreleased and stay valid long enough for initWithActions to retain them. An
// action whose copy is null is dropped.
std::vector<FiniteTimeAction*> copies(const std::vector<FiniteTimeAction*>& v) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : v)
        if (FiniteTimeAction* c = a->copy()) out.push_back(static_cast<FiniteTimeAction*>(c->autorelease()));
    return out;
}

}  // namespace

// --- ActionInterval

bool ActionInterval::initWithDuration(float d) {
    // Negative durations and NaN become 0, which step treats as finished at once.
    duration_ = d > 0 ? d : 0;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

// The first step after a start ignores dt and reports time 0, so a long frame before it can't skip
// the beginning. With duration 2 and steps of 0.5, updates get 0, 0.25, 0.5 and so on. A duration
// of 0 gives 1 straight away.
void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    update(duration_ > 0 ? clamp01(elapsed_ / duration_) : 1.f);
}

// --- Sequence

Sequence* Sequence::createWithArray(const Array* actions) { return createWithVector(fromArray(actions)); }

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>([&](Sequence* s) { return s->initWithActions(actions); });
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// ends_ holds the running total at which each action ends: durations 1, 0 and 2 give 1, 1 and 3.
// Null entries are skipped, and a list with nothing left fails. The lists are appended to while
// the total starts at 0, so call this once per object.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        total += a->getDuration();
        ends_.push_back(total);
    }
    if (actions_.empty()) return false;
    return ActionInterval::initWithDuration(total);
}

Sequence* Sequence::copy() const {
    auto* s = new Sequence();
    s->initWithActions(copies(actions_));
    return s;
}

// Inner actions aren't started here but when their turn comes, so a MoveBy starts from where the
// previous action left the node. Index -1 means that none has started; running_ tells whether the
// one at index_ still needs a stop.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = -1;
    running_ = false;
}

void Sequence::stop() {
    if (running_ && index_ >= 0) {
        // Cleared before the call, so a nested stop can't stop the same action twice.
        running_ = false;
        actions_[index_]->stop();
    }
    ActionInterval::stop();
}

// Finds the action that t falls in, completes those passed on the way, then updates the found one.
// With durations 1, 0 and 2, going from 0.9 to 1.5 seconds finishes the first, starts, runs and
// stops the second, then starts the third and gives it (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    Node* target = target_;
    if (!target) return;
    const int n = static_cast<int>(actions_.size());
    const float elapsed = t * duration_;
    // The last action is the default, so t = 1 reaches it whatever the rounding of elapsed. The
    // strict comparison below passes over zero-length actions, which are then run by the catch-up
    // loop.
    int found = n - 1;
    if (t < 1)
        for (int k = 0; k < n; ++k)
            if (elapsed < ends_[k]) {
                found = k;
                break;
            }
    if (found < index_) {  // time went back: start over
        if (running_) {
            running_ = false;
            actions_[index_]->stop();
            if (!target_) return;
        }
        index_ = -1;
    }
    // Finish every action passed since the last update. After each call the
    // sequence may have been stopped (its node removed): then it returns.
    for (int k = std::max(index_, 0); k < found; ++k) {
        FiniteTimeAction* a = actions_[k];
        // This one has already had its final update and stop.
        if (k == index_ && !running_) continue;
        if (k != index_) {
            index_ = k;
            running_ = true;
            a->startWithTarget(target);
        }
        // A skipped action still gets its end value, so a long frame loses no effect.
        a->update(1);
        if (!target_) return;
        running_ = false;
        a->stop();
    }
    FiniteTimeAction* cur = actions_[found];
    if (found != index_) {
        index_ = found;
        running_ = true;
        cur->startWithTarget(target);
    } else if (!running_) {
        return;  // already finished
    }
    const float start = found > 0 ? ends_[found - 1] : 0;
    const float d = ends_[found] - start;
    // An action with a duration isn't stopped here, even at 1; that is left to the next catch-up
    // loop or to Sequence::stop.
    cur->update(d > 0 ? clamp01((elapsed - start) / d) : 1.f);
    if (!target_) return;
    if (d <= 0) {  // instant: runs once
        running_ = false;
        cur->stop();
    }
}

// --- Spawn

Spawn* Spawn::createWithArray(const Array* actions) { return createWithVector(fromArray(actions)); }

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>([&](Spawn* s) { return s->initWithActions(actions); });
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// The longest inner duration becomes the duration of the whole. Null entries are skipped, and an
// empty result fails.
bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        durations_.push_back(a->getDuration());
        longest = std::max(longest, a->getDuration());
    }
    if (actions_.empty()) return false;
    finished_.assign(actions_.size(), false);
    return ActionInterval::initWithDuration(longest);
}

Spawn* Spawn::copy() const {
    auto* s = new Spawn();
    s->initWithActions(copies(actions_));
    return s;
}

// The inner actions start together and see the same node state. If two set the same property, the
// later in the list writes last in each update while both run.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) {
            // Marked before the call, so a nested stop skips this action.
            finished_[i] = true;
            actions_[i]->stop();
        }
    ActionInterval::stop();
}

// Progress is rescaled for each action: with durations 1 and 2, t = 0.25 is 0.5 seconds and gives
// 0.5 and 0.25. At t = 0.5 the first reaches 1 and is stopped, while the second goes on.
void Spawn::update(float t) {
    if (!target_) return;
    const float elapsed = t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        const float local = durations_[i] > 0 ? clamp01(elapsed / durations_[i]) : 1.f;
        // At the end each unfinished action gets exactly 1, even if rounding left its local
        // progress just short.
        actions_[i]->update(t >= 1 ? 1.f : local);
        if (!target_) return;
        if (local >= 1 || t >= 1) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return make<Repeat>([&](Repeat* r) { return r->initWithAction(action, times); });
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    times_ = times;
    return ActionInterval::initWithDuration(action->getDuration() * times);
}

Repeat* Repeat::copy() const {
    auto* r = new Repeat();
    r->initWithAction(static_cast<FiniteTimeAction*>(inner_->copy()->autorelease()), times_);
    return r;
}

// total_ counts the rounds completed. With times_ 0 the inner action is never started, and update
// does nothing.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    total_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

// With 3 rounds, t = 0.5 gives position 1.5: round one is finished and stopped, the inner action
// is restarted, and it gets 0.5. Several rounds may be completed in one update.
void Repeat::update(float t) {
    if (!target_ || times_ == 0) return;
    const float pos = t * static_cast<float>(times_);
    // At the end the count is taken directly, so rounding in the product can't lose the last
    // round.
    const unsigned reached = t >= 1 ? times_ : std::min(static_cast<unsigned>(pos), times_);
    while (total_ < reached) {
        inner_->update(1);
        if (!target_) return;
        innerRunning_ = false;
        inner_->stop();
        ++total_;
        if (total_ < times_) {
            innerRunning_ = true;
            // Restarting captures the node's state anew, so a repeated MoveBy continues from where
            // the last round ended.
            inner_->startWithTarget(target_);
        }
    }
    if (total_ < times_) inner_->update(clamp01(pos - static_cast<float>(total_)));
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return make<RepeatForever>([&](RepeatForever* r) { return r->initWithAction(action); });
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    // The duration of 0 isn't used for progress, since step is overridden and relies on the inner
    // action's own times.
    return ActionInterval::initWithDuration(0);
}

RepeatForever* RepeatForever::copy() const {
    auto* r = new RepeatForever();
    r->initWithAction(static_cast<ActionInterval*>(inner_->copy()->autorelease()));
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// With an inner duration of 1 and an elapsed time of 1.25, the action restarts and then steps by
// 0.25. The step(0) in between is needed because a first step discards its dt, which would lose
// the overshoot. An overshoot longer than a round stays in the inner elapsed time and is worked
// off in later frames.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    // Carry the overshoot into the next round (one restart per frame).
    const float over = std::max(0.f, inner_->getElapsed() - inner_->getDuration());
    // The overshoot has to be computed before this restart, which resets the inner elapsed time to
    // 0.
    inner_->stop();
    inner_->startWithTarget(target_);
    inner_->step(0);  // the first tick
    if (!target_) return;
    inner_->step(over);
}

// --- DelayTime

DelayTime* DelayTime::create(float d) {
    return make<DelayTime>([&](DelayTime* a) { return a->initWithDuration(d); });
}

DelayTime* DelayTime::copy() const {
    auto* a = new DelayTime();
    a->initWithDuration(duration_);
    return a;
}

// --- MoveBy / MoveTo

MoveBy* MoveBy::create(float d, const Point& delta) {
    return make<MoveBy>([&](MoveBy* a) { return a->initWithDuration(d, delta); });
}

bool MoveBy::initWithDuration(float d, const Point& delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(d);
}

MoveBy* MoveBy::copy() const {
    auto* a = new MoveBy();
    a->initWithDuration(duration_, delta_);
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Captured at each start, so running the action again moves the node by delta_ once more.
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Computed from the start position rather than added step by step, so rounding doesn't build
    // up, but position changes made by others during the run are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float d, const Point& position) {
    return make<MoveTo>([&](MoveTo* a) { return a->initWithPosition(d, position); });
}

bool MoveTo::initWithPosition(float d, const Point& position) {
    end_ = position;
    return ActionInterval::initWithDuration(d);
}

MoveTo* MoveTo::copy() const {
    auto* a = new MoveTo();
    // end_ is copied rather than delta_, which depends on where the last run started.
    a->initWithPosition(duration_, end_);
    return a;
}

// The base call must come first, as it sets start_. From (10, 0) to (30, 0) the delta is (20, 0),
// and MoveBy::update does the rest.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// --- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return make<ScaleTo>([&](ScaleTo* a) { return a->initWithScale(d, sx, sy); });
}

bool ScaleTo::initWithScale(float d, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return ActionInterval::initWithDuration(d);
}

ScaleTo* ScaleTo::copy() const {
    auto* a = new ScaleTo();
    a->initWithScale(duration_, endX_, endY_);
    return a;
}

// The deltas depend on the scale at the start, so they are worked out here rather than at init.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    return make<ScaleBy>([&](ScaleBy* a) { return a->initWithScale(d, sx, sy); });
}

ScaleBy* ScaleBy::copy() const {
    auto* a = new ScaleBy();
    a->initWithScale(duration_, endX_, endY_);
    return a;
}

// Here endX_ and endY_ are factors, so the deltas set by the base call are replaced. A start scale
// of 2 with factor 1.5 gives a delta of 1 and ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// --- RotateTo / RotateBy

RotateTo* RotateTo::create(float d, float degrees) {
    return make<RotateTo>([&](RotateTo* a) { return a->initWithAngle(d, degrees); });
}

bool RotateTo::initWithAngle(float d, float degrees) {
    dst_ = degrees;
    return ActionInterval::initWithDuration(d);
}

RotateTo* RotateTo::copy() const {
    auto* a = new RotateTo();
    a->initWithAngle(duration_, dst_);
    return a;
}

// Differences beyond half a turn are brought back by a full turn to go the shorter way: from 350
// to 10 the difference is -340, which becomes 20, and the node ends at 370, the same direction as
// 10.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = dst_ - start_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float d, float degrees) {
    return make<RotateBy>([&](RotateBy* a) { return a->initWithAngle(d, degrees); });
}

bool RotateBy::initWithAngle(float d, float degrees) {
    angle_ = degrees;
    return ActionInterval::initWithDuration(d);
}

RotateBy* RotateBy::copy() const {
    auto* a = new RotateBy();
    a->initWithAngle(duration_, angle_);
    return a;
}

// The angle is neither reduced nor wrapped, so 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + angle_ * t);
}

// --- fades

FadeIn* FadeIn::create(float d) {
    return make<FadeIn>([&](FadeIn* a) { return a->initWithDuration(d); });
}

FadeIn* FadeIn::copy() const {
    auto* a = new FadeIn();
    a->initWithDuration(duration_);
    return a;
}

// Runs from 0 to 255 regardless of the opacity the node had; t = 0.5 gives 127.
void FadeIn::update(float t) {
    if (RGBAProtocol* p = rgba(target_)) p->setOpacity(toByte(255 * t));
}

FadeOut* FadeOut::create(float d) {
    return make<FadeOut>([&](FadeOut* a) { return a->initWithDuration(d); });
}

FadeOut* FadeOut::copy() const {
    auto* a = new FadeOut();
    a->initWithDuration(duration_);
    return a;
}

// Mirrors FadeIn: it begins at 255 even if the node was already partly transparent.
void FadeOut::update(float t) {
    if (RGBAProtocol* p = rgba(target_)) p->setOpacity(toByte(255 * (1 - t)));
}

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    return make<FadeTo>([&](FadeTo* a) { return a->initWithOpacity(d, opacity); });
}

bool FadeTo::initWithOpacity(float d, uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::initWithDuration(d);
}

FadeTo* FadeTo::copy() const {
    auto* a = new FadeTo();
    a->initWithOpacity(duration_, to_);
    return a;
}

// Unlike FadeIn and FadeOut, this begins at the node's current opacity, which avoids a jump.
// Fading from 200 to 100, t = 0.25 gives 175.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* p = rgba(target)) from_ = p->getOpacity();
}

void FadeTo::update(float t) {
    if (RGBAProtocol* p = rgba(target_)) p->setOpacity(toByte(from_ + (to_ - from_) * t));
}

// --- tints

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    return make<TintTo>([&](TintTo* a) { return a->initWithColor(d, r, g, b); });
}

bool TintTo::initWithColor(float d, uint8_t r, uint8_t g, uint8_t b) {
    to_ = {r, g, b};
    return ActionInterval::initWithDuration(d);
}

TintTo* TintTo::copy() const {
    auto* a = new TintTo();
    a->initWithColor(duration_, to_.r, to_.g, to_.b);
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* p = rgba(target)) from_ = p->getColor();
}

// The channels are interpolated separately, each from the color captured at the start.
void TintTo::update(float t) {
    if (RGBAProtocol* p = rgba(target_))
        p->setColor({toByte(from_.r + (to_.r - from_.r) * t), toByte(from_.g + (to_.g - from_.g) * t),
                     toByte(from_.b + (to_.b - from_.b) * t)});
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    return make<TintBy>([&](TintBy* a) { return a->initWithDelta(d, dr, dg, db); });
}

// The changes are signed, so a tint can darken as well as brighten.
bool TintBy::initWithDelta(float d, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return ActionInterval::initWithDuration(d);
}

TintBy* TintBy::copy() const {
    auto* a = new TintBy();
    a->initWithDelta(duration_, dr_, dg_, db_);
    return a;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* p = rgba(target)) from_ = p->getColor();
}

// toByte limits the sum instead of letting it wrap: 200 with a change of 100 stops at 255.
void TintBy::update(float t) {
    if (RGBAProtocol* p = rgba(target_))
        p->setColor({toByte(from_.r + dr_ * t), toByte(from_.g + dg_ * t), toByte(from_.b + db_ * t)});
}

// --- jumps

JumpBy* JumpBy::create(float d, const Point& delta, float height, unsigned jumps) {
    return make<JumpBy>([&](JumpBy* a) { return a->initWithJump(d, delta, height, jumps); });
}

bool JumpBy::initWithJump(float d, const Point& delta, float height, unsigned jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return ActionInterval::initWithDuration(d);
}

JumpBy* JumpBy::copy() const {
    auto* a = new JumpBy();
    a->initWithJump(duration_, delta_, height_, jumps_);
    return a;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Each hop is a parabola, 4 * f * (1 - f), that peaks at 1 halfway. With 2 jumps and height 100, t
// = 0.25 gives f = 0.5 and a rise of 100, and t = 0.5 is a landing. At t = 1 the fraction is 0, so
// the node ends exactly at delta_.
void JumpBy::update(float t) {
    if (!target_) return;
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    const float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    target_->setPosition(start_ + Point(delta_.x * t, y));
}

JumpTo* JumpTo::create(float d, const Point& position, float height, unsigned jumps) {
    return make<JumpTo>([&](JumpTo* a) {
        // The absolute target is kept in end_, because the delta stored by initWithJump is
        // replaced at each start.
        a->end_ = position;
        return a->initWithJump(d, position, height, jumps);
    });
}

JumpTo* JumpTo::copy() const {
    auto* a = new JumpTo();
    a->end_ = end_;
    a->initWithJump(duration_, end_, height_, jumps_);
    return a;
}

// start_ comes from the base call, so the delta can only be computed after it.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// --- Bezier curves

namespace {
// One coordinate of a cubic Bezier curve from a to d, with b and c as control points. The weights
// add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float d, const BezierConfig& c) {
    return make<BezierBy>([&](BezierBy* a) { return a->initWithConfig(d, c); });
}

bool BezierBy::initWithConfig(float d, const BezierConfig& c) {
    config_ = c;
    return ActionInterval::initWithDuration(d);
}

BezierBy* BezierBy::copy() const {
    auto* a = new BezierBy();
    a->initWithConfig(duration_, config_);
    return a;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    // The curve starts at 0 because the points are offsets from start_, which is added at the end.
    const float x = bezierAt(0, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t);
    const float y = bezierAt(0, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t);
    target_->setPosition(start_ + Point(x, y));
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) {
    return make<BezierTo>([&](BezierTo* a) {
        a->toConfig_ = c;
        return a->initWithConfig(d, c);
    });
}

// Copied from toConfig_, since a run turns config_ into offsets that fit only that start position.
BezierTo* BezierTo::copy() const {
    auto* a = new BezierTo();
    a->toConfig_ = toConfig_;
    a->initWithConfig(duration_, toConfig_);
    return a;
}

// Turns the absolute points into offsets for BezierBy::update. Reading from the untouched
// toConfig_ lets the action be started again from another place without subtracting twice.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    config_.controlPoint_1 = toConfig_.controlPoint_1 - start_;
    config_.controlPoint_2 = toConfig_.controlPoint_2 - start_;
    config_.endPosition = toConfig_.endPosition - start_;
}

}  // namespace engine
