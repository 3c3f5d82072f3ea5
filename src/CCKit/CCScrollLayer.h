/*
 * Declares a layer that scrolls between pages and the delegate that hears about it. currentScreen_
 * is the page last settled on, targetPage_ the goal of a running move, and moving_ tells whether
 * one is running. The setters just store values: layout and position change when a page function
 * or a drag next uses them. initWithLayers() resets most of the settings, so they are best set
 * after it.
 */
#pragma once
#include "engine/base/Array.h"
#include "engine/core/Layer.h"

class CCScrollLayer;

// Every callback has a default body, so an implementer overrides just those it needs. The layer
// keeps a plain pointer and does not own the delegate.
class CCScrollLayerDelegate {
public:
    virtual ~CCScrollLayerDelegate() = default;
    // Sent once per drag, when it passes the minimum slide length.
    virtual void scrollLayerScrollingStarted(CCScrollLayer*) {}
    // Sent after the animation has ended, if the page changed; selectPage() does not send it.
    virtual void scrollLayerScrolledToPageNumber(CCScrollLayer*, unsigned) {}
    // Sent on moves past the first or last page. The overshoot is cut to a whole number and can be
    // negative when it carries the held-back part of the pull.
    virtual void scrollLayerScrolledToPageEndness(CCScrollLayer*, unsigned /*page*/, int /*overshoot*/) {}
    // Returning false refuses the touch before it is tracked.
    virtual bool scrollLayerHandleTouched(engine::Touch*, engine::Event*) { return true; }
};

// A row (scroll type 1) or column of equal pages shown one at a time
// (two in two-page mode): drags follow the finger, a release snaps to the
// nearest page or, past the change threshold, to the neighbour.
class CCScrollLayer : public engine::Layer {
public:
    static CCScrollLayer* nodeWithLayers(engine::Array* pages, float pagesOffset, const engine::Point& home,
                                         int scrollType, bool twoPageMode);
    ~CCScrollLayer() override;
    // False for a missing or empty page list.
    virtual bool initWithLayers(engine::Array* pages, float pagesOffset, const engine::Point& home, int scrollType,
                                bool twoPageMode);

    virtual CCScrollLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(CCScrollLayerDelegate* d) { delegate_ = d; }
    virtual float getMinimumTouchLengthToSlide() const { return minSlide_; }
    virtual void setMinimumTouchLengthToSlide(float v) { minSlide_ = v; }
    virtual float getMinimumTouchLengthToChangePage() const { return minChange_; }
    // The length is measured from the point where the slide began, not from the first contact.
    virtual void setMinimumTouchLengthToChangePage(float v) { minChange_ = v; }
    virtual bool getStealTouches() const { return stealTouches_; }
    // When false, a slide does not cancel the touch for other handlers.
    virtual void setStealTouches(bool v) { stealTouches_ = v; }
    virtual bool getShowPagesIndicator() const { return showPagesIndicator_; }
    virtual void setShowPagesIndicator(bool v) { showPagesIndicator_ = v; }
    virtual engine::Point getPagesIndicatorPosition() const { return pagesIndicatorPosition_; }
    virtual void setPagesIndicatorPosition(const engine::Point& p) { pagesIndicatorPosition_ = p; }
    virtual unsigned getCurrentScreen() const { return currentScreen_; }
    virtual float getPagesOffset() const { return pagesOffset_; }
    // The page step changes at once, but the pages keep their places until updatePages() runs.
    virtual void setPagesOffset(float v) { pagesOffset_ = v; }
    virtual float getMarginOffset() const { return marginOffset_; }
    // A value below the item width damps pulls past the ends; an equal value leaves them undamped.
    virtual void setMarginOffset(float v) { marginOffset_ = v; }
    virtual engine::Array* getPages() const { return pages_; }
    virtual int getScrollType() const { return scrollType_; }
    // The item width was taken along the earlier axis and is not measured again here.
    virtual void setScrollType(int v) { scrollType_ = v; }
    virtual bool getScrollCanMove() const { return scrollCanMove_; }
    // True blocks both dragging and the page change on release.
    virtual void setScrollCanMove(bool v) { scrollCanMove_ = v; }
    virtual engine::Point getOriginalPosition() const { return originalPosition_; }
    // Page positions are counted from this point, but the layer itself is not moved by setting it.
    virtual void setOriginalPosition(const engine::Point& p) { originalPosition_ = p; }
    virtual float getLayerItemWidth() const { return layerItemWidth_; }
    virtual void setLayerItemWidth(float v) { layerItemWidth_ = v; }
    virtual engine::Point getParentPoint() const { return parentPoint_; }
    virtual void setParentPoint(const engine::Point& p) { parentPoint_ = p; }
    // Ends the clipping begun in visit(), so an override must still call this one.
    virtual void postVisit();

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void visit() override;

    void moveToPage(unsigned n);
    void moveToPageEnded();
    void selectPage(unsigned n);
    void addPage(engine::Layer* page);
    void addPage(engine::Layer* page, unsigned n);
    void removePage(engine::Layer* page);
    void removePageWithNumber(unsigned n);
    void replacePage(engine::Layer* node, unsigned n);
    engine::Layer* getCurrentLayer() const;
    // Zero before the first successful initialisation, which lets the page functions return early.
    unsigned getTotalScreens() const { return pages_ ? pages_->count() : 0; }
    void updatePages();
    engine::Point positionForPageWithNumber(unsigned n) const;
    unsigned pageNumberForPosition(const engine::Point& p) const;

    void claimTouch(engine::Touch* touch);
    void cancelAndStoleTouch(engine::Touch* touch, engine::Event* event);
    bool isInvalidTouch() const { return false; }
    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;
    bool isMoving() const { return moving_; }

private:
    // Any scroll type other than 1 is treated as a column.
    bool horizontal() const { return scrollType_ == 1; }
    float coordinate(engine::Touch* touch) const;
    float pageStep() const;
    engine::Layer* page(unsigned i) const;
    void showOnly(unsigned target);

    CCScrollLayerDelegate* delegate_ = nullptr;
    float minSlide_ = 24, minChange_ = 48;
    bool stealTouches_ = true, showPagesIndicator_ = true;
    engine::Point pagesIndicatorPosition_;
    // Stays unchanged during a drag or an animation, so drag positions can be computed from it.
    unsigned currentScreen_ = 0;
    float pagesOffset_ = 0, marginOffset_ = 0, layerItemWidth_ = 0;
    // An own, retained array whose order is the page order.
    engine::Array* pages_ = nullptr;
    int scrollType_ = 1;
    bool scrollCanMove_ = false;
    float touchStart_ = 0;
    int touchState_ = 0;  // 0 idle, 1 sliding
    bool stealing_ = false;
    // Not retained, and compared by address with incoming touches.
    engine::Touch* trackedTouch_ = nullptr;
    bool twoPageMode_ = false;
    bool moving_ = false;
    engine::Point originalPosition_, parentPoint_;
    // Written when a move starts and read when it ends.
    unsigned targetPage_ = 0;
};
