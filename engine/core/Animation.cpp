/*
 * Builds timed frame lists and plays them on a node. Animation sums the delay units as frames are
 * added; Animate turns them into start fractions of the whole duration, and its update() maps the
 * progress t to the frame due. Each object that stores a frame retains it and releases it when
 * destroyed.
 */
#include "engine/core/Animation.h"

#include "engine/core/Node.h"

namespace engine {

AnimationFrame* AnimationFrame::create(Object* frame, float delayUnits) {
    if (!frame) return nullptr;
    auto* f = new AnimationFrame();
    frame->retain();
    f->frame_ = frame;
    f->delayUnits_ = delayUnits > 0 ? delayUnits : 0;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (frame_) frame_->release();
}

AnimationFrame* AnimationFrame::copy() const {
    auto* f = new AnimationFrame();
    frame_->retain();
    f->frame_ = frame_;
    f->delayUnits_ = delayUnits_;
    return f;
}

Animation::Animation() : frames_(new Array()) {}

Animation::~Animation() { frames_->release(); }

Animation* Animation::create() { return static_cast<Animation*>((new Animation())->autorelease()); }

Animation* Animation::createWithFrames(const Array* frames, float delayPerUnit) {
    Animation* a = create();
    a->delayPerUnit_ = delayPerUnit > 0 ? delayPerUnit : 0;
    for (Object* o : each<Object>(frames)) a->addFrame(o);
    return a;
}

void Animation::addFrame(Object* frame, float delayUnits) {
    AnimationFrame* f = AnimationFrame::create(frame, delayUnits);
    if (!f) return;
    frames_->addObject(f);
    totalDelayUnits_ += f->getDelayUnits();
}

Animate* Animate::create(Animation* animation) {
    return createWithInit(new Animate(), [&](Animate* a) { return a->initWithAnimation(animation); });
}

Animate::~Animate() {
    for (Object* f : frames_) f->release();
    if (animation_) animation_->release();
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    animation->retain();
    animation_ = animation;
    const float total = animation->getTotalDelayUnits();
    float units = 0;
    for (AnimationFrame* f : each<AnimationFrame>(animation->getFrames())) {
        f->getFrame()->retain();
        frames_.push_back(f->getFrame());
        // Delays of 1, 2 and 1 units give starts of 0, 0.25 and 0.75. With a total of 0 every
        // start is 0, so the first update goes straight to the last frame.
        starts_.push_back(total > 0 ? units / total : 0);
        units += f->getDelayUnits();
    }
    return ActionInterval::initWithDuration(animation->getDuration());
}

Animate* Animate::copy() const {
    auto* a = new Animate();
    animation_->retain();
    a->animation_ = animation_;
    a->frames_ = frames_;
    for (Object* f : frames_) f->retain();
    a->starts_ = starts_;
    a->ActionInterval::initWithDuration(duration_);
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Playback only moves forward, so each new run has to go back to the first frame here.
    next_ = 0;
}

void Animate::update(float t) {
    if (!target_) return;
    // Counts the frames whose start has been reached. With starts 0, 0.25 and 0.75, t = 0.5 gives
    // 2, which shows index 1; a large step skips the frames between.
    std::size_t shown = next_;
    while (shown < starts_.size() && (starts_[shown] <= t || t >= 1)) ++shown;
    // Also covers an animation without frames, where shown - 1 would wrap around.
    if (shown == next_) return;
    next_ = shown;
    target_->applyAnimationFrame(frames_[shown - 1]);
}

}  // namespace engine
