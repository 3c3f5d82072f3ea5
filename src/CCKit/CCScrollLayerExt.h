/*
 * Declares a touch-driven scroll view and the listener it reports to. The touch handlers move the
 * content layer, constraintContent() and scrollingEnd() settle it after a release, and visit()
 * clips the drawing. The listener's methods are empty by default, so an implementer overrides just
 * those it needs. The view retains its content layer and both bars, but neither the listener nor
 * the touch it follows.
 */
#pragma once
#include <cstdint>

#include "engine/core/LayerColor.h"

class CCScrollLayerExt;

class CCScrollLayerExtDelegate {
public:
    virtual ~CCScrollLayerExtDelegate() = default;
    // Sent before a fling and before an ease back, so a fling that overshoots sends it twice.
    virtual void scrllViewWillBeginDecelerating(CCScrollLayerExt*) {}
    virtual void scrollViewDidEndDecelerating(CCScrollLayerExt*) {}
    virtual void scrollViewTouchMoving(CCScrollLayerExt*) {}
    // Sent when constraintContent() finds the content already within its limits, for example after
    // a slow release.
    virtual void scrollViewDidEndMoving(CCScrollLayerExt*) {}
    virtual void scrollViewTouchBegin(CCScrollLayerExt*) {}
    virtual void scrollViewTouchEnd(CCScrollLayerExt*) {}
};

// Clipped scroll view: one content layer, hanging from the view's top
// centre, is dragged by the finger, flung on a fast release and pulled back
// inside its bounds.
class CCScrollLayerExt : public engine::Layer {
public:
    static constexpr float kFlingSpeed = 0.5f;  // points per millisecond
    // Duration of the fling, the ease back and the animated scrolls alike.
    static constexpr float kEaseTime = 0.3f;

    static CCScrollLayerExt* create(const engine::Rect& rect);
    ~CCScrollLayerExt() override;
    virtual bool initWithRect(const engine::Rect& rect);

    virtual bool getIsTouch() const { return isTouch_; }
    virtual void setIsTouch(bool v) { isTouch_ = v; }
    virtual bool getIsScrolling() const { return isScrolling_; }
    virtual void setIsScrolling(bool v) { isScrolling_ = v; }
    virtual engine::LayerColor* getVerticalScrollIndicator() const { return verticalIndicator_; }
    virtual void setVerticalScrollIndicator(engine::LayerColor* l);
    virtual engine::LayerColor* getHorizontalScrollIndicator() const { return horizontalIndicator_; }
    virtual void setHorizontalScrollIndicator(engine::LayerColor* l);
    virtual CCScrollLayerExtDelegate* getScrollDelegate() const { return scrollDelegate_; }
    // Not retained: the delegate has to outlive the view or be cleared first.
    virtual void setScrollDelegate(CCScrollLayerExtDelegate* d) { scrollDelegate_ = d; }
    virtual engine::LayerColor* getContentLayer() const { return contentLayer_; }
    virtual void setContentLayer(engine::LayerColor* l);
    virtual bool getClipsToBounds() const { return clipsToBounds_; }
    // When off, visit() skips the culling as well as the clipping.
    virtual void setClipsToBounds(bool v) { clipsToBounds_ = v; }
    virtual bool getShowsHorizontalScrollIndicator() const { return showsHorizontal_; }
    virtual void setShowsHorizontalScrollIndicator(bool v) { showsHorizontal_ = v; }
    virtual bool getShowsVerticalScrollIndicator() const { return showsVertical_; }
    virtual void setShowsVerticalScrollIndicator(bool v) { showsVertical_ = v; }
    virtual bool getLockHorizontal() const { return lockHorizontal_; }
    virtual void setLockHorizontal(bool v) { lockHorizontal_ = v; }
    virtual bool getLockVertical() const { return lockVertical_; }
    virtual void setLockVertical(bool v) { lockVertical_ = v; }
    virtual bool getTouchDispatch() const { return touchDispatch_; }
    virtual void setTouchDispatch(bool v) { touchDispatch_ = v; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;
    void visit() override;

    void setContentLayerSize(const engine::Size& size);
    void setContentOffset(const engine::Point& point, bool animated);
    void scrollPointToVisibleRect(const engine::Point& point, bool animated);
    engine::Point getScrollCenterPoint() const;
    void addToContentLayer(engine::Node* node);
    void constraintContent();
    void scrollingEnd();
    void updateIndicators(float dt);

protected:
    engine::Point lockedDelta(engine::Point delta) const;
    void easeContentTo(const engine::Point& target, engine::CallSelector then);

    // Compared by identity to ignore other fingers; non-null from an accepted press until its end,
    // its cancel or onExit().
    engine::Touch* trackedTouch_ = nullptr;
    // lastPoint_ advances with each move, while beginPoint_ stays at the press for the fling.
    engine::Point lastPoint_, beginPoint_;
    // Monotonic time of the press, in microseconds; ccTouchEnded() divides the difference by 1000
    // to get milliseconds.
    int64_t beginMicros_ = 0;
    bool isTouch_ = false;
    bool isScrolling_ = false;
    engine::LayerColor* verticalIndicator_ = nullptr;
    engine::LayerColor* horizontalIndicator_ = nullptr;
    CCScrollLayerExtDelegate* scrollDelegate_ = nullptr;
    // Retained by setContentLayer(). It may be null, so the public methods that move it check
    // first.
    engine::LayerColor* contentLayer_ = nullptr;
    bool clipsToBounds_ = true;
    bool showsHorizontal_ = false;
    bool showsVertical_ = false;
    bool lockHorizontal_ = false;
    bool lockVertical_ = false;
    // When set, ccTouchBegan() refuses new touches; one already followed carries on.
    bool touchDispatch_ = false;
};
