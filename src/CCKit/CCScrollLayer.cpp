/*
 * Places pages one after another along an axis and shows one by moving the whole layer away from
 * its home position. Two functions convert between page numbers and layer positions, and both
 * dragging and snapping rely on them. A touch is recorded when it begins, becomes a slide after a
 * minimum distance, and on release picks a page for moveToPage(). The animation ends in
 * moveToPageEnded(), which makes the target the current page. While moving_ is set, new touches
 * and page moves are refused.
 */
#include "CCKit/CCScrollLayer.h"

#include <cmath>

#include "CCKit/CCKitTouch.h"
#include "CCKit/ClipCulling.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Clipping.h"

using namespace engine;

CCScrollLayer* CCScrollLayer::nodeWithLayers(Array* pages, float pagesOffset, const Point& home, int scrollType,
                                             bool twoPageMode) {
    return createWithInit(new CCScrollLayer(), [&](CCScrollLayer* l) {
        return l->initWithLayers(pages, pagesOffset, home, scrollType, twoPageMode);
    });
}

CCScrollLayer::~CCScrollLayer() { safeRelease(pages_); }

bool CCScrollLayer::initWithLayers(Array* pages, float pagesOffset, const Point& home, int scrollType,
                                   bool twoPageMode) {
    if (!Layer::init()) return false;
    if (!pages || pages->empty()) {
        logError("CCScrollLayer: no pages");
        return false;
    }
    // The type is checked for page 0 alone; page() casts the rest unchecked, so every entry must
    // be a Layer.
    auto* first = dynamic_cast<Layer*>(pages->objectAtIndex(0));
    if (!first) return false;
    // The scroll type must be stored before horizontal() is used below to pick width or height.
    scrollType_ = scrollType;
    twoPageMode_ = twoPageMode;
    setTouchEnabled(true);
    parentPoint_ = Point();
    stealTouches_ = true;
    minSlide_ = 24;
    minChange_ = 48;
    layerItemWidth_ = marginOffset_ = horizontal() ? first->getContentSize().width : first->getContentSize().height;
    showPagesIndicator_ = true;
    pagesIndicatorPosition_ = Point(contentSize_.width / 2, std::ceil(contentSize_.height / 8));
    currentScreen_ = 0;
    pagesOffset_ = pagesOffset;
    originalPosition_ = home;
    setPosition(home);
    safeRelease(pages_);  // a second initialisation replaces the pages
    pages_ = Array::create();
    pages_->retain();
    // The entries are copied into an own array, so later changes to the caller's array have no
    // effect here. Former pages are not detached from the layer, which is why initMultiGrid()
    // removes all children first.
    pages_->addObjectsFromArray(pages);
    updatePages();
    return true;
}

Layer* CCScrollLayer::page(unsigned i) const {
    return pages_ ? static_cast<Layer*>(pages_->objectAtIndex(i)) : nullptr;
}

float CCScrollLayer::pageStep() const {
    // The step uses the size of this layer while updatePages() uses the size of each page, so the
    // two must match for pages to line up with the view.
    return (horizontal() ? contentSize_.width : contentSize_.height) + pagesOffset_;
}

// Must run after the page list or the current page changes. Pages go to the right or downwards:
// with a size of 300 and an offset of 10, page 2 sits at x 620, or at y -620 in a column. Pages
// that already have a parent are just moved.
void CCScrollLayer::updatePages() {
    const unsigned n = getTotalScreens();
    for (unsigned i = 0; i < n; ++i) {
        Layer* p = page(i);
        p->setVisible(i == currentScreen_ || (twoPageMode_ && i == currentScreen_ + 1));
        p->setAnchorPoint(Point());
        const Size s = p->getContentSize();
        if (horizontal()) p->setPosition(i * (s.width + pagesOffset_), 0);
        else p->setPosition(0, -(i * (s.height + pagesOffset_)));
        if (!p->getParent()) addChild(p);
    }
}

// The layer moves against the page order. With a step of 310 and home x 20, page 2 needs x -600;
// in two-page mode each number counts half a step, which gives -290.
Point CCScrollLayer::positionForPageWithNumber(unsigned n) const {
    const float step = pageStep();
    if (horizontal()) {
        // The number becomes a float before it is negated, because negating an unsigned value
        // would wrap around.
        const float k = twoPageMode_ ? -0.5f * n : -static_cast<float>(n);
        return Point(k * step + originalPosition_.x, originalPosition_.y);
    }
    return Point(originalPosition_.x, n * step + originalPosition_.y);
}

unsigned CCScrollLayer::pageNumberForPosition(const Point& p) const {
    const float step = pageStep();
    // Guards the division by step and the subtraction from the page count, which would wrap at
    // zero.
    if (step == 0 || getTotalScreens() == 0) return 0;
    const float v = horizontal() ? (originalPosition_.x - p.x) / step : (p.y - originalPosition_.y) / step;
    float page = std::ceil(v);
    // Rounds to the nearest page, with exact halves going down: 1.5 becomes 2 and then 1, while
    // 1.6 stays at 2.
    if (page - v >= 0.5f) page -= 1;
    const float last = static_cast<float>(getTotalScreens() - 1);
    // A drag before the first page gives a negative value, which must be clamped before the cast
    // to unsigned.
    if (page < 0) page = 0;
    if (page > last) page = last;
    return static_cast<unsigned>(page);
}

void CCScrollLayer::showOnly(unsigned target) {
    for (unsigned i = 0; i < getTotalScreens(); ++i)
        page(i)->setVisible(i == target || (twoPageMode_ && i == target + 1));
}

void CCScrollLayer::moveToPage(unsigned n) {
    if (moving_ || n >= getTotalScreens()) return;
    // The target is shown before the move so that it slides into view. The page being left stays
    // visible until moveToPageEnded(). Moving to the current page is valid and snaps the layer
    // back.
    page(n)->setVisible(true);
    targetPage_ = n;
    runAction(Sequence::create(MoveTo::create(0.3f, positionForPageWithNumber(n)),
                               CallFunc::create(this, sel(&CCScrollLayer::moveToPageEnded))));
    moving_ = true;
}

void CCScrollLayer::moveToPageEnded() {
    // Cleared first, so the delegate can start another move from its callback. Snapping back to
    // the same page does not notify it.
    moving_ = false;
    showOnly(targetPage_);
    if (targetPage_ != currentScreen_) {
        currentScreen_ = targetPage_;
        if (delegate_) delegate_->scrollLayerScrolledToPageNumber(this, currentScreen_);
    }
}

// Jumps without animation and without telling the delegate.
void CCScrollLayer::selectPage(unsigned n) {
    if (n >= getTotalScreens() || moving_) return;
    setPosition(positionForPageWithNumber(n));
    currentScreen_ = n;
    updatePages();
}

void CCScrollLayer::addPage(Layer* p) { addPage(p, getTotalScreens()); }

void CCScrollLayer::addPage(Layer* p, unsigned n) {
    if (!p || !pages_) return;
    if (n > pages_->count()) n = pages_->count();
    pages_->insertObject(p, n);
    updatePages();
    // Brings the layer back to the current page. If a move is already running this call is
    // ignored, but the new page has been laid out by then.
    moveToPage(currentScreen_);
}

void CCScrollLayer::removePage(Layer* p) {
    if (!p || !pages_ || !pages_->containsObject(p)) return;
    // Taking the page out of the array may drop its last reference there, and removeChild() still
    // needs it.
    RetainGuard<Layer> keep(p);
    pages_->removeObject(p);
    removeChild(p, true);
    updatePages();
    const unsigned n = getTotalScreens();
    // With three pages and page 2 showing, removing that page leaves two and makes page 1 current.
    // moveToPage() then makes it visible; with no pages left it does nothing.
    if (n > 0 && currentScreen_ > n - 1) currentScreen_ = n - 1;
    moveToPage(currentScreen_);
}

void CCScrollLayer::removePageWithNumber(unsigned n) {
    if (n < getTotalScreens()) removePage(page(n));
}

void CCScrollLayer::replacePage(Layer* node, unsigned n) {
    if (!node || n >= getTotalScreens()) {
        logInfo("\n\n *** count = %d,%d", static_cast<int>(getTotalScreens()), static_cast<int>(n));
        return;
    }
    Layer* old = page(n);
    // The new page takes over place and visibility, so no new layout is needed. Removing and
    // inserting at the same index keeps the order.
    node->setPosition(old->getPosition());
    node->setVisible(old->isVisible());
    removeChild(old, true);
    addChild(node);
    pages_->removeObjectAtIndex(n);
    pages_->insertObject(node, n);
}

Layer* CCScrollLayer::getCurrentLayer() const {
    if (getTotalScreens() == 0) {
        logError("CCScrollLayer: no pages");
        return nullptr;
    }
    return page(currentScreen_);
}

void CCScrollLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

float CCScrollLayer::coordinate(Touch* touch) const {
    const Point p = touch->getLocation();
    return horizontal() ? p.x : p.y;
}

Rect CCScrollLayer::rect() const {
    return Rect(-contentSize_.width / 2, -contentSize_.height / 2, contentSize_.width, contentSize_.height);
}

bool CCScrollLayer::containsTouchLocation(Touch* touch) const {
    Point local = convertTouchToNodeSpace(touch);
    // The touch is in the coordinates of the whole row, so the distance to the current page is
    // taken off. On page 2 with a step of 310, x 700 becomes 80. Columns run downwards, hence the
    // plus sign there.
    const float shift = currentScreen_ * pageStep();
    if (horizontal()) local.x -= shift;
    else local.y += shift;
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

bool CCScrollLayer::ccTouchBegan(Touch* touch, Event* event) {
    if (moving_ || !isVisibleUpToRoot(this) || !containsTouchLocation(touch)) return false;
    if (delegate_ && !delegate_->scrollLayerHandleTouched(touch, event)) return false;
    // One touch is followed at a time; the other handlers ignore any touch that differs from it.
    trackedTouch_ = touch;
    touchStart_ = coordinate(touch);
    touchState_ = 0;
    return true;
}

void CCScrollLayer::ccTouchMoved(Touch* touch, Event* event) {
    // Despite its name, a true scrollCanMove_ stops dragging.
    if (scrollCanMove_ || moving_ || touch != trackedTouch_) return;
    const float current = coordinate(touch);
    // Positive means towards the previous page on both axes: finger to the right in a row, finger
    // down in a column.
    const float d = horizontal() ? current - touchStart_ : touchStart_ - current;
    if (touchState_ == 0 && std::fabs(d) >= minSlide_) {
        touchState_ = 1;
        // Starting again from here keeps the page from jumping by the distance already covered.
        touchStart_ = current;
        if (stealTouches_) cancelAndStoleTouch(touch, event);
        if (delegate_) delegate_->scrollLayerScrollingStarted(this);
    }
    if (touchState_ == 1) {
        const float step = pageStep();
        const unsigned last = getTotalScreens() - 1;
        // Drag position along the axis, relative to the home position.
        const float p = horizontal() ? -(currentScreen_ * step) + (current - touchStart_)
                                     : currentScreen_ * step + (current - touchStart_);
        const Point home = originalPosition_;
        const Point abs = horizontal() ? Point(p + home.x, home.y) : Point(home.x, p + home.y);
        const unsigned k = pageNumberForPosition(abs);
        const Point kp = positionForPageWithNumber(k);
        const float kRel = horizontal() ? kp.x - home.x : kp.y - home.y;
        // Beyond page 0 means towards larger x (horizontal) or smaller y.
        const bool beyondFirst = horizontal() ? p > kRel : p < kRel;
        float r = 0;
        // The page number is clamped, so a pull past either end still yields the first or last
        // page.
        if ((k == 0 && beyondFirst) || (k == last && !beyondFirst && p != kRel)) {
            const float o = p - kRel;
            // r is the part of the pull that is held back. With a margin of 100, an item width of
            // 300 and a pull of 60, r is 40 and the layer moves 20. With the initial values, where
            // both are equal, r is 0 and the layer follows the finger fully.
            r = layerItemWidth_ != 0 ? o - marginOffset_ * o / layerItemWidth_ : 0;
            if (delegate_) delegate_->scrollLayerScrolledToPageEndness(this, k, static_cast<int>(r));
        }
        if (horizontal()) setPosition(p - r + home.x, home.y);
        else setPosition(home.x, p - r + home.y);
        const float now = horizontal() ? getPositionX() - home.x : getPositionY() - home.y;
        const float firstRel = 0;
        const Point lp = positionForPageWithNumber(last);
        const float lastRel = horizontal() ? lp.x - home.x : lp.y - home.y;
        // Reports how far the layer now really lies past an end, in addition to the held-back part
        // reported above.
        if (delegate_) {
            const bool pastFirst = horizontal() ? now > firstRel : now < firstRel;
            const bool pastLast = horizontal() ? now < lastRel : now > lastRel;
            if (k == 0 && pastFirst)
                delegate_->scrollLayerScrolledToPageEndness(this, k, static_cast<int>(std::fabs(now - firstRel)));
            else if (k == last && pastLast)
                delegate_->scrollLayerScrolledToPageEndness(this, k, static_cast<int>(std::fabs(now - lastRel)));
        }
        // The neighbour in the direction of the drag was hidden and must show as it comes into
        // view.
        if (d > 0 && currentScreen_ > 0) page(currentScreen_ - 1)->setVisible(true);
        else if (d < 0 && currentScreen_ + 1 < getTotalScreens()) page(currentScreen_ + 1)->setVisible(true);
    }
}

void CCScrollLayer::ccTouchEnded(Touch* touch, Event*) {
    if (scrollCanMove_ || moving_ || touch != trackedTouch_) return;
    trackedTouch_ = nullptr;
    const float current = coordinate(touch);
    const float d = horizontal() ? current - touchStart_ : touchStart_ - current;
    unsigned newPage = currentScreen_;
    // A shorter drag keeps the current page, and moveToPage() snaps back to it. A longer one takes
    // the nearest page, or the neighbour if that is still the current one: with a step of 300,
    // dragging page 1 left by 60 gives 1.2, rounds to 1 and so goes on to page 2.
    if (std::fabs(d) >= minChange_) {
        newPage = pageNumberForPosition(getPosition());
        if (newPage == currentScreen_) {
            if (d < 0 && newPage + 1 < getTotalScreens()) ++newPage;
            else if (d > 0 && newPage > 0) --newPage;
        }
    }
    moveToPage(newPage);
}

void CCScrollLayer::ccTouchCancelled(Touch* touch, Event*) {
    // The cancel sent out by cancelAndStoleTouch() can come back to this layer and must not end
    // its own drag.
    if (stealing_ || touch != trackedTouch_) return;
    trackedTouch_ = nullptr;
    selectPage(currentScreen_);
}

void CCScrollLayer::claimTouch(Touch* touch) {
    TargetedTouchHandler* h = Director::instance()->getTouchDispatcher()->findTargetedHandler(this);
    if (h && !h->getClaimedTouches()->containsObject(touch)) h->getClaimedTouches()->addObject(touch);
}

void CCScrollLayer::cancelAndStoleTouch(Touch* touch, Event* event) {
    // Keeps the touch alive while other handlers react to the cancel.
    RetainGuard<Touch> keep(touch);
    stealing_ = true;
    Set* set = Set::create();
    set->addObject(touch);
    Director::instance()->getTouchDispatcher()->touchesCancelled(set, event);
    stealing_ = false;
    // Registers the touch with this layer's handler again after the cancel, unless it is still
    // there.
    claimTouch(touch);
}

void CCScrollLayer::visit() {
    if (!isVisible()) return;
    // The offset leads from the present position back to home, so the clip area can stay put while
    // the layer scrolls. The push must be matched by the pop in postVisit(), and a hidden layer
    // returns before either.
    pushClipRect(scissorRectOf(this, originalPosition_ - getPosition()));
    // Pages out of view are not drawn.
    kit_clip::visitCulling(this, this);
    postVisit();
}

void CCScrollLayer::postVisit() { popClipRect(); }
