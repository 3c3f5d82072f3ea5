#pragma once
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/core/Action.h"

namespace engine {

// An action spread over its duration. The first step after the start counts
// as time 0, so an action started during a frame begins on the next one.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* copy() const override { return nullptr; }
    bool initWithDuration(float d);
    float getElapsed() const { return elapsed_; }
    bool isDone() const override { return !firstTick_ && elapsed_ >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Runs its actions one after the other; as long as their sum. Durations are
// taken when the sequence is created.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped; null when nothing is left.
    template <class... A>
    static Sequence* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create(a, b); }
    static Sequence* createWithArray(const Array* actions);
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    Sequence* copy() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<float> ends_;  // cumulative end time of each action
    int index_ = -1;           // the action started last
    bool running_ = false;     // it has not been stopped yet
};

// Runs its actions together; as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create(a, b); }
    static Spawn* createWithArray(const Array* actions);
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    Spawn* copy() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<float> durations_;
    std::vector<bool> finished_;
};

// The inner action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    Repeat* copy() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override { return ActionInterval::isDone(); }
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
    unsigned total_ = 0;
    bool innerRunning_ = false;
};

// Restarts the inner action whenever it ends; never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);
    RepeatForever* copy() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* copy() const override;
    void update(float) override {}
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Point& delta);
    bool initWithDuration(float d, const Point& delta);
    MoveBy* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Point delta_;
    Point start_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Point& position);
    bool initWithPosition(float d, const Point& position);
    MoveTo* copy() const override;
    void startWithTarget(Node* target) override;

private:
    Point end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    bool initWithScale(float d, float sx, float sy);
    ScaleTo* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);
    ScaleBy* copy() const override;
    void startWithTarget(Node* target) override;
};

// Turns the shorter way to the angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    bool initWithAngle(float d, float degrees);
    RotateTo* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float dst_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    bool initWithAngle(float d, float degrees);
    RotateBy* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float angle_ = 0, start_ = 0;
};

// Fades and tints act through RGBAProtocol; on a node without it they do
// nothing for their duration.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float d);
    FadeIn* copy() const override;
    void update(float t) override;
};

class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float d);
    FadeOut* copy() const override;
    void update(float t) override;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    bool initWithOpacity(float d, uint8_t opacity);
    FadeTo* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t to_ = 0, from_ = 0;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    bool initWithColor(float d, uint8_t r, uint8_t g, uint8_t b);
    TintTo* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ccColor3B to_, from_;
};

// Adds to each channel; the result stays within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    bool initWithDelta(float d, int16_t dr, int16_t dg, int16_t db);
    TintBy* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    ccColor3B from_;
};

// Hops along a line: `jumps` parabolas of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Point& delta, float height, unsigned jumps);
    bool initWithJump(float d, const Point& delta, float height, unsigned jumps);
    JumpBy* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Point delta_;
    Point start_;
    float height_ = 0;
    unsigned jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Point& position, float height, unsigned jumps);
    JumpTo* copy() const override;
    void startWithTarget(Node* target) override;

private:
    Point end_;
};

struct BezierConfig {
    Point endPosition;
    Point controlPoint_1;
    Point controlPoint_2;
};

// Cubic curve from the start position; points relative to it.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float d, const BezierConfig& c);
    bool initWithConfig(float d, const BezierConfig& c);
    BezierBy* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig config_;
    Point start_;
};

// Points in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float d, const BezierConfig& c);
    BezierTo* copy() const override;
    void startWithTarget(Node* target) override;

private:
    BezierConfig toConfig_;
};

}  // namespace engine
