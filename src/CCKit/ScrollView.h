/*
 * Declares the scroll view, its delegate and the state shared by touch handling, scheduled motion
 * and drawing. The container's position is the scroll offset, running from minContainerOffset up
 * to 0 when the content is larger than the view. Touch handlers fill in the drag state, which
 * deaccelerateScrolling reads after release. Subclasses can reach this state, so they must call
 * updateInset after changing the container's size or scale directly.
 */
#pragma once
#include <vector>

#include "engine/core/Layer.h"

class ScrollView;

// Both callbacks have empty bodies, so a listener overrides just what it needs.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // Called for each setContentOffset without animation, and during and at the end of an animated
    // move.
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

// Clipping scroll view: a container node follows the finger, decelerates
// after release and bounces back into range. Its own content size is the
// view size; getContentSize/setContentSize are the container's.
class ScrollView : public engine::Layer {
public:
    static constexpr float kAnimationDuration = 0.15f;
    static constexpr float kDeceleration = 0.95f;
    // Share of the view size by which a bounceable view may coast past its range.
    static constexpr float kBounceRatio = 0.2f;
    // Finger travel in inches before a touch counts as a scroll.
    static constexpr float kMoveInch = 7.0f / 160.0f;

    static ScrollView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    ~ScrollView() override;
    virtual bool initWithViewSize(const engine::Size& size, engine::Node* container);

    virtual void setDirection(int direction) { direction_ = direction; }
    virtual engine::Size getContentSize() const;

    void setContentSize(const engine::Size& size) override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void visit() override;
    void onExit() override;

    int getDirection() const { return direction_; }
    engine::Node* getContainer() const { return container_; }
    engine::Size getViewSize() const { return viewSize_; }
    void setViewSize(const engine::Size& size);
    bool isClippingToBounds() const { return clippingToBounds_; }
    void setClippingToBounds(bool v) { clippingToBounds_ = v; }
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool v) { bounceable_ = v; }
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }

    // Set during a drag, it suppresses the coasting of the next release that would start it.
    void setStopScroll(bool v) { stopScroll_ = v; }
    bool getStopScroll() const { return stopScroll_; }
    // Horizontal direction only: x stays within [-left, right].
    void setMoveLimit(float right, float left) {
        moveLimitR_ = right;
        moveLimitL_ = left;
    }
    // Moves the container there without any check or notification.
    void setPContainer(const engine::Point& p);

    void setContentOffset(const engine::Point& offset, bool animated);
    void setContentOffsetInDuration(const engine::Point& offset, float duration);
    engine::Point getContentOffset() const;
    // The container's origin on the view's origin is the upper end of the range at any content
    // size.
    engine::Point maxContainerOffset() const { return engine::Point(0, 0); }
    engine::Point minContainerOffset() const;
    void setZoomScale(float scale);
    float getZoomScale() const;
    void relocateContainer(bool animated);
    // The view rectangle in world points.
    engine::Rect viewRect() const;

protected:
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(engine::Node* node);
    void updateInset();
    void releaseTouches();
    bool holds(const engine::Touch* touch) const;

    // 0 scrolls horizontally, 1 vertically, and other values both ways.
    int direction_ = 2;
    engine::Node* container_ = nullptr;
    engine::Size viewSize_;
    bool clippingToBounds_ = true;
    bool bounceable_ = true;
    std::vector<engine::Touch*> touches_;  // retained
    engine::Point touchPoint_;
    // True once the drag has passed kMoveInch; back to false when the last touch is gone.
    bool touchMoved_ = false;
    bool dragging_ = false;
    // The latest drag step, reused as the speed per call while coasting.
    engine::Point scrollDistance_;
    // Finger distance at the start of a pinch, in container space; 0 means no pinch, which also
    // protects the division in ccTouchMoved.
    float touchLength_ = 0;
    float minScale_ = 1, maxScale_ = 1;
    // Bounce bounds computed by updateInset; without bounce the plain range is used instead.
    engine::Point minInset_, maxInset_;
    bool stopScroll_ = false;
    // Both are given as distances from 0, so the left one is negated when used.
    float moveLimitR_ = 0, moveLimitL_ = 0;
    // A plain pointer that is not retained: whoever sets it must clear it before the delegate goes
    // away.
    ScrollViewDelegate* delegate_ = nullptr;
};
