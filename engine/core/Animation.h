#pragma once
#include <vector>

#include "engine/base/Array.h"
#include "engine/core/ActionInterval.h"

namespace engine {

// One frame of an animation: any object the target knows how to show
// (Node::applyAnimationFrame), for a number of delay units.
class AnimationFrame : public Object {
public:
    static AnimationFrame* create(Object* frame, float delayUnits);
    ~AnimationFrame() override;
    Object* getFrame() const { return frame_; }
    float getDelayUnits() const { return delayUnits_; }
    AnimationFrame* copy() const override;

private:
    Object* frame_ = nullptr;
    float delayUnits_ = 1;
};

// Frames with a delay per unit.
class Animation : public Object {
public:
    static Animation* create();
    // Each object of `frames` becomes a frame of one unit.
    static Animation* createWithFrames(const Array* frames, float delayPerUnit);
    ~Animation() override;

    void addFrame(Object* frame, float delayUnits = 1);
    const Array* getFrames() const { return frames_; }  // AnimationFrame
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }

private:
    Array* frames_;
    float delayPerUnit_ = 0;
    float totalDelayUnits_ = 0;

    Animation();
};

// Shows the frames of an animation in turn; frames and duration are taken
// when the action is created.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool initWithAnimation(Animation* animation);
    Animate* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

private:
    Animation* animation_ = nullptr;
    std::vector<Object*> frames_;
    std::vector<float> starts_;  // fraction of the duration where each frame starts
    std::size_t next_ = 0;
};

}  // namespace engine
