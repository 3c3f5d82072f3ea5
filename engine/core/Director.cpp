/*
 * Drives the frame loop and owns the scheduler, action manager and touch dispatcher it calls.
 * mainLoop() switches scenes, runs queued work, timers and actions, then draws the running scene.
 * Sizes and touch positions are kept in design points; scaleX_ and scaleY_, derived from the frame
 * and design sizes, convert to and from frame pixels. A new scene waits in nextScene_ until the
 * next frame, so the running one is not replaced in the middle of its own update.
 */
#include "engine/core/Director.h"

#include <cmath>

#include "engine/base/MainThreadQueue.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

namespace {
constexpr float kDesignWidth = 480, kDesignHeight = 320;
constexpr float kContentScale = 2;
constexpr float kFovy = 60;
}  // namespace

Director* Director::instance() {
    static Director* d = new Director();  // lives for the process
    return d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()) {
    designSize_ = Size(kDesignWidth, kDesignHeight);
    contentScale_ = kContentScale;
    frameSize_ = designSize_ * contentScale_;
    updateScale();
    applyProjection();
}

void Director::reset() {
    if (Scene* s = nextScene_) {
        nextScene_ = nullptr;
        s->release();
    }
    // The scene exits and cleans up before the touch delegates, timers and actions are cleared
    // below, so its callbacks still find them in place.
    if (Scene* s = runningScene_) {
        runningScene_ = nullptr;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    touchDispatcher_->removeAllDelegates();
    std::map<int, Touch*> touches;
    // Swapped out first, so touches_ is already empty while the touches are released.
    touches.swap(touches_);
    for (auto& [id, t] : touches) t->release();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    designSize_ = Size(kDesignWidth, kDesignHeight);
    contentScale_ = kContentScale;
    if (hooks_) hooks_->contentScaleChanged(contentScale_);
    frameSize_ = designSize_ * contentScale_;
    dpi_ = 160;
    updateScale();
    scissorEnabled_ = false;
    scissorRect_ = Rect();
    animationInterval_ = 1.0 / 30;
    animating_ = true;
    totalFrames_ = 0;
    projection_ = Projection::TwoD;
    // Done here because applyProjection() resets only the projection stack and merely loads the
    // identity into this one.
    MatrixStack::modelView().reset();
    applyProjection();
}

// --- view

void Director::setFrameSize(float width, float height) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // the scales are used as divisors for touches.
    if (!(width > 0) || !(height > 0)) return;
    frameSize_ = Size(width, height);
    updateScale();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (!(width > 0) || !(height > 0)) return;
    designSize_ = Size(width, height);
    updateScale();
    applyProjection();
}

void Director::updateScale() {
    // The axes scale separately: a 1200x640 frame over a 480x320 design gives 2.5 and 2.
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
}

void Director::setContentScaleFactor(float s) {
    if (!(s > 0)) return;
    contentScale_ = s;
    if (hooks_) hooks_->contentScaleChanged(s);
}

// Flips y between a top-left and a bottom-left origin. The flip is its own inverse: at height 320,
// 20 becomes 300 and 300 becomes 20 again.
Point Director::convertToGL(const Point& p) const { return {p.x, designSize_.height - p.y}; }

Point Director::convertToUI(const Point& p) const { return {p.x, designSize_.height - p.y}; }

void Director::setScissorInPoints(float x, float y, float w, float h) {
    scissorRect_ = Rect(x, y, w, h);
    // While clipping is off the rectangle is only stored, in points; setScissorEnabled() scales
    // and sends it later.
    if (hooks_ && scissorEnabled_) hooks_->applyScissor(true, Rect(x * scaleX_, y * scaleY_, w * scaleX_, h * scaleY_));
}

void Director::setScissorEnabled(bool enabled) {
    scissorEnabled_ = enabled;
    if (!hooks_) return;
    const Rect& r = scissorRect_;
    hooks_->applyScissor(enabled, Rect(r.origin.x * scaleX_, r.origin.y * scaleY_, r.size.width * scaleX_,
                                       r.size.height * scaleY_));
}

// --- frames

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    // Switching first means the whole frame, from queued work to drawing, sees a single running
    // scene unless reset() is called.
    if (nextScene_) setNextScene();
    MainThreadQueue::shared().drain();
    scheduler_->update(dt);
    actionManager_->update(dt);
    drawScene();
    // Drained after drawing, so objects autoreleased during this frame's updates last until it has
    // been drawn.
    AutoreleasePool::shared().drain();
    ++totalFrames_;
}

void Director::drawScene() {
    if (hooks_) hooks_->beginFrame();
    MatrixStack& mv = MatrixStack::modelView();
    mv.push();
    if (runningScene_) {
        // Holds the scene through visit(), even if a callback drops the director's own reference.
        RetainGuard<Scene> keep(runningScene_);
        runningScene_->visit();
    }
    mv.pop();
    if (hooks_) hooks_->endFrame();
}

// --- scenes

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == nextScene_) return;
    scene->retain();
    // The last request before a frame wins. Asking for the running scene again cancels a pending
    // switch, since setNextScene() then just drops the extra reference.
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::setNextScene() {
    Scene* next = nextScene_;
    // Cleared before any scene callback, so a replaceScene() made from onExit or onEnter is kept
    // for the next frame.
    nextScene_ = nullptr;
    if (next == runningScene_) {
        next->release();
        return;
    }
    // The old scene is still the running one during its onExit.
    if (Scene* old = runningScene_) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        runningScene_ = nullptr;
        old->release();
    }
    // Takes over the reference replaceScene() retained, hence no retain here.
    runningScene_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// --- projection

float Director::getZEye() const { return designSize_.height / 2 / std::tan(degreesToRadians(kFovy) / 2); }

void Director::setProjection(Projection p) {
    projection_ = p;
    applyProjection();
}

void Director::applyProjection() {
    const float w = designSize_.width, h = designSize_.height;
    Mat4 m;
    if (projection_ == Projection::TwoD) {
        m = Mat4::ortho(0, w, 0, h, -1024, 1024);
    } else {
        // The distance at which the design height exactly fills the field of view: for 320 points,
        // 160 / tan(30°), about 277. The z = 0 plane then matches the 2D projection.
        const float zeye = getZEye();
        m = Mat4::perspective(kFovy, w / h, 0.1f, zeye * 2) *
            Mat4::lookAt({w / 2, h / 2, zeye}, {w / 2, h / 2, 0}, {0, 1, 0});
    }
    MatrixStack::projection().reset();
    MatrixStack::projection().load(m);
    MatrixStack::modelView().loadIdentity();
}

// --- caches

int Director::addPurgeHook(std::function<void()> hook) {
    if (!hook) return 0;
    int id = nextPurgeHookId_++;
    purgeHooks_.emplace_back(id, std::move(hook));
    return id;
}

void Director::removePurgeHook(int id) {
    for (auto it = purgeHooks_.begin(); it != purgeHooks_.end(); ++it)
        if (it->first == id) {
            purgeHooks_.erase(it);
            return;
        }
}

void Director::purgeCachedData() {
    // Hooks added or removed during the pass take effect from the next call.
    auto hooks = purgeHooks_;  // a hook may unregister itself
    for (auto& [id, fn] : hooks) fn();
}

// --- touches

void Director::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    Set* set = new Set();
    for (int i = 0; i < num; ++i) {
        // An id already down is ignored, so its Touch object stays the same from begin to end.
        if (touches_.count(ids[i])) continue;
        auto* t = new Touch();
        // Frame pixels become design points: x = 200 at scale 2 is stored as 100.
        t->setTouchInfo(ids[i], xs[i] / scaleX_, ys[i] / scaleY_);
        touches_[ids[i]] = t;
        set->addObject(t);
    }
    auto* event = new Event();
    touchDispatcher_->touchesBegan(set, event);
    event->release();
    set->release();
}

void Director::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    Set* set = new Set();
    for (int i = 0; i < num; ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;
        it->second->setTouchInfo(ids[i], xs[i] / scaleX_, ys[i] / scaleY_);
        set->addObject(it->second);
    }
    auto* event = new Event();
    touchDispatcher_->touchesMoved(set, event);
    event->release();
    set->release();
}

void Director::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, false);
}

void Director::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, true);
}

void Director::finishTouches(int num, const int ids[], const float xs[], const float ys[], bool cancelled) {
    Set* set = new Set();
    for (int i = 0; i < num; ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;
        Touch* t = it->second;
        // Forgotten before the dispatch, so a handler that triggers a new begin with this id gets
        // a new Touch. An id repeated in the arrays is skipped the second time.
        touches_.erase(it);
        t->setTouchInfo(ids[i], xs[i] / scaleX_, ys[i] / scaleY_);
        set->addObject(t);
        t->release();  // the set holds it now
    }
    auto* event = new Event();
    if (cancelled)
        touchDispatcher_->touchesCancelled(set, event);
    else
        touchDispatcher_->touchesEnded(set, event);
    event->release();
    set->release();
}

}  // namespace engine
