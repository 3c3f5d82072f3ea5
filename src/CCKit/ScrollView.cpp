/*
 * Moves a container node under a fixed view in response to touches, and draws it clipped to that
 * view. One finger drags through setContentOffset, and its last step becomes the speed that
 * deaccelerateScrolling fades out after release; relocateContainer then slides the container back
 * into range. Two fingers go to setZoomScale instead. The offset is the container's position, and
 * updateInset keeps the wider bounce bounds in step with sizes and scale. onExit drops the
 * scheduled steps and the held touches.
 */
#include "CCKit/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCKitTouch.h"
#include "CCKit/ClipCulling.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Clipping.h"

using namespace engine;

namespace {
float length(const Point& p) { return std::hypot(p.x, p.y); }
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createWithInit(new ScrollView(), [&](ScrollView* v) { return v->initWithViewSize(viewSize, container); });
}

ScrollView::~ScrollView() { releaseTouches(); }

bool ScrollView::initWithViewSize(const Size& size, Node* container) {
    if (!Layer::init()) return false;
    container_ = container;
    if (!container_) {
        container_ = Layer::create();
        container_->ignoreAnchorPointForPosition(false);
        container_->setAnchorPoint(Point(0, 0));
        container_->setContentSize(Size());
    }
    // Runs once the container is chosen, because updateInset does nothing without one.
    setViewSize(size);
    setTouchEnabled(true);
    releaseTouches();
    bounceable_ = true;
    clippingToBounds_ = true;
    direction_ = 2;
    container_->setPosition(0, 0);
    touchLength_ = 0;
    addChild(container_);
    minScale_ = maxScale_ = 1;
    updateInset();
    return true;
}

Size ScrollView::getContentSize() const { return container_ ? container_->getContentSize() : Size(); }

void ScrollView::setContentSize(const Size& size) {
    if (!container_) {
        // Layer::init sizes the layer before a container exists.
        Layer::setContentSize(size);
        return;
    }
    container_->setContentSize(size);
    updateInset();
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    // Calls the base version directly, since this class's setContentSize would resize the
    // container instead.
    Layer::setContentSize(size);
    updateInset();
}

// Widens the offset range by a fifth of the view on each side. With a view 100 high and content
// 300 high the range is -200 to 0, and the insets become -220 and 20. Must run again after a
// change of view size, content size or scale.
void ScrollView::updateInset() {
    if (!container_) return;
    const Point maxO = maxContainerOffset(), minO = minContainerOffset();
    maxInset_ = Point(maxO.x + viewSize_.width * kBounceRatio, maxO.y + viewSize_.height * kBounceRatio);
    minInset_ = Point(minO.x - viewSize_.width * kBounceRatio, minO.y - viewSize_.height * kBounceRatio);
}

// The offset at which the content's far edge meets the view's far edge. Content smaller than the
// view gives a positive value, 100 - 60 = 40, which is above the maximum of 0; the clamps here
// apply the minimum last, so such content rests at 40.
Point ScrollView::minContainerOffset() const {
    if (!container_) return Point();
    const Size c = container_->getContentSize();
    return Point(viewSize_.width - c.width * container_->getScaleX(),
                 viewSize_.height - c.height * container_->getScaleY());
}

Point ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Point(); }

void ScrollView::setPContainer(const Point& p) {
    if (container_) container_->setPosition(p);
}

// Places the container and tells the delegate. The animated path returns before both clamps, so
// its caller passes the final offset, as relocateContainer does after clamping.
void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (!container_) return;
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    Point p = offset;
    if (!bounceable_) {
        const Point minO = minContainerOffset(), maxO = maxContainerOffset();
        p.x = std::max(minO.x, std::min(maxO.x, p.x));
        p.y = std::max(minO.y, std::min(maxO.y, p.y));
    }
    // The move limits apply on top of the range, bounceable or not. Both start at 0, which holds x
    // at 0 in this direction until setMoveLimit is called.
    if (direction_ == 0) p.x = std::max(-moveLimitL_, std::min(moveLimitR_, p.x));
    container_->setPosition(p);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    if (!container_) return;
    // Ends a move still under way so that two moves do not pull the container at once; other
    // actions running on the container stop too.
    container_->stopAllActions();
    container_->runAction(Sequence::create(MoveTo::create(duration, offset),
                                           CallFuncN::create(this, sel(&ScrollView::stoppedAnimatedScroll))));
    // MoveTo changes the position without going through setContentOffset, so this step reports the
    // scrolling until stoppedAnimatedScroll ends it.
    schedule(sel(&ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float) {
    // A drag reports its own changes through setContentOffset, so these reports end.
    if (dragging_) {
        unschedule(sel(&ScrollView::performedAnimatedScroll));
        return;
    }
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::stoppedAnimatedScroll(Node*) {
    unschedule(sel(&ScrollView::performedAnimatedScroll));
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setZoomScale(float scale) {
    if (!container_) return;
    // Both bounds are 1 after initWithViewSize, so requests come out as 1 unless a subclass widens
    // them.
    const float s = std::max(minScale_, std::min(maxScale_, scale));
    if (s == container_->getScale()) return;
    container_->setScale(s);
    updateInset();
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const { return container_ ? container_->getScale() : 1; }

// Brings the container back inside the plain range, without the bounce margin. Direction 0
// corrects x only, 1 corrects y only, and other values correct both; nothing is reported when the
// position is already in range.
void ScrollView::relocateContainer(bool animated) {
    if (!container_) return;
    const Point old = container_->getPosition();
    const Point minO = minContainerOffset(), maxO = maxContainerOffset();
    Point p = old;
    if (direction_ != 1) p.x = std::max(minO.x, std::min(maxO.x, p.x));
    if (direction_ != 0) p.y = std::max(minO.y, std::min(maxO.y, p.y));
    if (p.x != old.x || p.y != old.y) setContentOffset(p, animated);
}

Rect ScrollView::viewRect() const {
    const Point origin = convertToWorldSpace(Point(0, 0));
    float sx = 1, sy = 1;
    // The view size is in local units, so the scales of this node and its ancestors are multiplied
    // in: a 100 wide view under a parent scaled by 2 is 200 wide.
    for (const Node* n = this; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    return Rect(origin.x, origin.y, viewSize_.width * sx, viewSize_.height * sy);
}

void ScrollView::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

bool ScrollView::holds(const Touch* touch) const {
    return std::find(touches_.begin(), touches_.end(), touch) != touches_.end();
}

void ScrollView::releaseTouches() {
    for (Touch* t : touches_) t->release();
    touches_.clear();
}

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
    if (!isVisibleUpToRoot(this)) return false;
    // Once a drag has passed the threshold, further fingers are refused until the touches end, so
    // a scroll cannot turn into a pinch.
    if (touches_.size() > 2 || touchMoved_) return false;
    if (!viewRect().containsPoint(touch->getLocation())) return false;
    if (!holds(touch)) {
        // Touches are kept between events, so each is held by one retain, matched by a release on
        // end, on cancel or in releaseTouches.
        touch->retain();
        touches_.push_back(touch);
    }
    if (touches_.size() == 1) {
        touchPoint_ = convertTouchToNodeSpace(touch);
        touchMoved_ = false;
        dragging_ = true;
        scrollDistance_ = Point();
        touchLength_ = 0;
    } else if (touches_.size() == 2) {
        const Point a = convertTouchToNodeSpace(touches_[0]), b = convertTouchToNodeSpace(touches_[1]);
        touchPoint_ = Point((a.x + b.x) / 2, (a.y + b.y) / 2);
        touchLength_ = length(container_->convertTouchToNodeSpace(touches_[0]) -
                              container_->convertTouchToNodeSpace(touches_[1]));
        // Stays off when one of the two fingers lifts, so the remaining finger does not scroll.
        dragging_ = false;
    }
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || !holds(touch)) return;
    if (touches_.size() == 1 && dragging_) {
        const Point newPoint = convertTouchToNodeSpace(touch);
        Point move = newPoint - touchPoint_;
        if (!touchMoved_) {
            Director* d = Director::instance();
            const float scale = (d->getScaleX() + d->getScaleY()) / 2;
            const float dpi = d->getDPI() > 0 ? d->getDPI() : 160;
            // The distance is compared in inches: at scale 1 and 160 dpi, 6 points give 0.0375,
            // under 0.04375, and are ignored, while 8 give 0.05. touchPoint_ is left alone here,
            // so slow movement adds up until it passes.
            if (length(move) * scale / dpi < kMoveInch) return;
            // The distance used up by the threshold is discarded, so the content does not jump
            // when the scroll starts.
            move = Point();
        }
        // Updated even when the finger is outside the view, so coming back in moves the content by
        // the latest step and not by the whole detour.
        touchPoint_ = newPoint;
        touchMoved_ = true;
        if (viewRect().containsPoint(touch->getLocation())) {
            // The other axis is cleared before the step is stored, which also keeps the coasting
            // after release on one axis.
            if (direction_ == 0) move.y = 0;
            if (direction_ == 1) move.x = 0;
            scrollDistance_ = move;
            setContentOffset(container_->getPosition() + move, false);
        }
    } else if (touches_.size() == 2 && !dragging_ && touchLength_ > 0) {
        const float len = length(container_->convertTouchToNodeSpace(touches_[0]) -
                                 container_->convertTouchToNodeSpace(touches_[1]));
        setZoomScale(getZoomScale() * len / touchLength_);
    }
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) {
    if (!holds(touch)) return;
    // Must come before the erase below, as it asks whether this was the last finger.
    if (touches_.size() == 1 && touchMoved_) {
        // The stop flag works once: it cancels the coasting of this release and clears itself.
        if (stopScroll_)
            stopScroll_ = false;
        else
            schedule(sel(&ScrollView::deaccelerateScrolling));
    }
    touches_.erase(std::find(touches_.begin(), touches_.end(), touch));
    touch->release();
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

// Lets go of the touch as ccTouchEnded does, but starts no coasting.
void ScrollView::ccTouchCancelled(Touch* touch, Event*) {
    if (!holds(touch)) return;
    touches_.erase(std::find(touches_.begin(), touches_.end(), touch));
    touch->release();
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

void ScrollView::deaccelerateScrolling(float) {
    // A new finger on the view stops the coasting at once.
    if (dragging_) {
        unschedule(sel(&ScrollView::deaccelerateScrolling));
        return;
    }
    Point p = container_->getPosition() + scrollDistance_;
    // Reaching a move limit ends the coasting exactly on that limit, and relocateContainer then
    // corrects the offset against the content range.
    if (direction_ == 0 && (p.x >= moveLimitR_ || p.x <= -moveLimitL_)) {
        p.x = p.x >= moveLimitR_ ? moveLimitR_ : -moveLimitL_;
        setContentOffset(p, false);
        unschedule(sel(&ScrollView::deaccelerateScrolling));
        relocateContainer(true);
        return;
    }
    const Point maxL = bounceable_ ? maxInset_ : maxContainerOffset();
    const Point minL = bounceable_ ? minInset_ : minContainerOffset();
    // The step shrinks by 5 percent a call, after p has used the old value. A step of 10 goes 9.5,
    // 9.025 and so on, and falls to 1 or less on the 45th call if no bound is met first.
    scrollDistance_ = scrollDistance_ * kDeceleration;
    setContentOffset(p, false);
    const bool slow = std::fabs(scrollDistance_.x) <= 1 && std::fabs(scrollDistance_.y) <= 1;
    // Coasting ends when both axes are slow or either one reaches a bound; the slide back into
    // range follows.
    if (slow || p.y >= maxL.y || p.y <= minL.y || p.x >= maxL.x || p.x <= minL.x) {
        unschedule(sel(&ScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

void ScrollView::visit() {
    if (!isVisible()) return;
    if (!clippingToBounds_) {
        Layer::visit();
        return;
    }
    // The clip has to be open before visitCulling, whose test reads the current scissor rectangle,
    // and the pop below must match this push.
    pushClipRect(viewRect());
    // The container's children outside the view are not drawn.
    kit_clip::visitCulling(this, container_);
    popClipRect();
}

// Off stage nothing may keep moving the container or hold on to touches whose end will not be seen
// here.
void ScrollView::onExit() {
    unschedule(sel(&ScrollView::deaccelerateScrolling));
    unschedule(sel(&ScrollView::performedAnimatedScroll));
    releaseTouches();
    dragging_ = touchMoved_ = false;
    Layer::onExit();
}
