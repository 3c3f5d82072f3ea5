/*
 * Keeps one content layer under the finger and inside the view's limits. A press records its start
 * point and time, moves shift the content step by step, and the release either flings it or goes
 * straight to constraintContent(). A fling, an animated offset and an animated scroll also end in
 * constraintContent(), which eases an overshot position back and finishes in scrollingEnd(). The
 * content's position is the shared state: a scheduled update recomputes the indicators from it,
 * and visit() clips and culls the drawing.
 */
#include "CCKit/CCScrollLayerExt.h"

#include <cmath>

#include "CCKit/CCKitTouch.h"
#include "CCKit/ClipCulling.h"
#include "engine/base/Clock.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Clipping.h"

using namespace engine;

CCScrollLayerExt* CCScrollLayerExt::create(const Rect& rect) {
    return createWithInit(new CCScrollLayerExt(), [&](CCScrollLayerExt* v) { return v->initWithRect(rect); });
}

CCScrollLayerExt::~CCScrollLayerExt() {
    safeRelease(contentLayer_);
    safeRelease(verticalIndicator_);
    safeRelease(horizontalIndicator_);
}

bool CCScrollLayerExt::initWithRect(const Rect& rect) {
    if (!Layer::init()) return false;
    setPosition(rect.origin);
    setContentSize(rect.size);
    setTouchEnabled(true);
    const float w = rect.size.width, h = rect.size.height;

    // The alpha of 0 keeps the content's own colour unseen. With its anchor at the top centre, the
    // content starts exactly over the view, and a later change of height extends it from a fixed
    // top edge.
    LayerColor* content = LayerColor::create({128, 128, 128, 0}, w, h);
    content->ignoreAnchorPointForPosition(false);
    content->setAnchorPoint(Point(0.5f, 1.0f));
    content->setPosition(w / 2, h);
    setContentLayer(content);

    setVerticalScrollIndicator(LayerColor::create({50, 50, 50, 180}, 4, h));
    setHorizontalScrollIndicator(LayerColor::create({50, 50, 50, 180}, w, 4));
    for (LayerColor* ind : {verticalIndicator_, horizontalIndicator_}) {
        ind->ignoreAnchorPointForPosition(false);
        ind->setVisible(false);
        addChild(ind, 1);
    }
    updateIndicators(0);
    schedule(sel(&CCScrollLayerExt::updateIndicators));
    return true;
}

void CCScrollLayerExt::setContentLayer(LayerColor* l) {
    // Setting the same layer again has to stop here: the release below could free it before the
    // retain.
    if (l == contentLayer_) return;
    if (contentLayer_) {
        contentLayer_->removeFromParent();
        contentLayer_->release();
    }
    contentLayer_ = l;
    if (l) {
        l->retain();
        if (!l->getParent()) addChild(l, 0);
    }
}

void CCScrollLayerExt::setVerticalScrollIndicator(LayerColor* l) {
    // Retaining first keeps the bar alive when the current one is passed in again.
    if (l) l->retain();
    safeRelease(verticalIndicator_);
    verticalIndicator_ = l;
}

void CCScrollLayerExt::setHorizontalScrollIndicator(LayerColor* l) {
    if (l) l->retain();
    safeRelease(horizontalIndicator_);
    horizontalIndicator_ = l;
}

void CCScrollLayerExt::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

Point CCScrollLayerExt::lockedDelta(Point d) const {
    if (lockVertical_) d.y = 0;
    if (lockHorizontal_) d.x = 0;
    return d;
}

// Stops a running fling or ease on an accepted press, so the content stays where the finger caught
// it.
bool CCScrollLayerExt::ccTouchBegan(Touch* touch, Event*) {
    // One finger drives the view; a second one is refused.
    if (!isVisibleUpToRoot(this) || touchDispatch_ || trackedTouch_) return false;
    const Point local = convertTouchToNodeSpace(touch);
    const Rect area(0, 0, contentSize_.width * getScaleX(), contentSize_.height * getScaleY());
    if (!area.containsPoint(local)) return false;
    trackedTouch_ = touch;
    lastPoint_ = beginPoint_ = touch->getLocation();
    if (contentLayer_) contentLayer_->stopAllActions();
    beginMicros_ = Clock::current().monotonicMicros();
    isTouch_ = true;
    return true;
}

void CCScrollLayerExt::ccTouchMoved(Touch* touch, Event*) {
    if (touch != trackedTouch_) return;
    isTouch_ = true;
    const Point point = touch->getLocation();
    const Point delta = lockedDelta(point - lastPoint_);
    if (contentLayer_) contentLayer_->setPosition(contentLayer_->getPosition() + delta);
    isScrolling_ = true;
    lastPoint_ = point;
    if (scrollDelegate_) scrollDelegate_->scrollViewTouchMoving(this);
}

void CCScrollLayerExt::ccTouchEnded(Touch* touch, Event*) {
    if (touch != trackedTouch_) return;
    const Point point = touch->getLocation();
    const double elapsedMs = static_cast<double>(Clock::current().monotonicMicros() - beginMicros_) / 1000.0;
    // A release in the same instant as the press is no fling.
    const double speed = elapsedMs > 0 ? std::hypot(point.x - beginPoint_.x, point.y - beginPoint_.y) / elapsedMs : 0;
    // Speed is the straight distance from press to release over the whole time held: 100 points in
    // 150 ms give 0.67 and fling, 100 points in 400 ms give 0.25 and do not. Locked axes still
    // count here, although lockedDelta() keeps them out of the movement.
    if (speed >= kFlingSpeed && contentLayer_) {
        contentLayer_->stopAllActions();
        if (scrollDelegate_) scrollDelegate_->scrllViewWillBeginDecelerating(this);
        // The fling repeats the whole drag once more, so a longer drag travels further in the same
        // time. Limits are checked only when the move is over.
        auto* move = MoveBy::create(kEaseTime, lockedDelta(point - beginPoint_));
        contentLayer_->runAction(Sequence::create(EaseOut::create(move, 3.0f),
                                                  CallFunc::create(this, sel(&CCScrollLayerExt::constraintContent))));
        isScrolling_ = true;
    } else {
        constraintContent();
    }
    isTouch_ = false;
    lastPoint_ = Point();
    trackedTouch_ = nullptr;
}

void CCScrollLayerExt::ccTouchCancelled(Touch* touch, Event*) {
    if (touch != trackedTouch_) return;
    constraintContent();
    lastPoint_ = Point();
    trackedTouch_ = nullptr;
    isTouch_ = false;
}

void CCScrollLayerExt::onExit() {
    // Off the dispatcher the tracked touch never ends here.
    trackedTouch_ = nullptr;
    isTouch_ = false;
    Layer::onExit();
}

void CCScrollLayerExt::easeContentTo(const Point& target, CallSelector then) {
    contentLayer_->runAction(
        Sequence::create(EaseOut::create(MoveTo::create(kEaseTime, target), 3.0f), CallFunc::create(this, then)));
}

// The x limits rely on an anchor of 0.5 and the lower y limit on an anchor of 1. For a view 480
// high and content 1000 high, y may run from 480, where the top edges meet, to 1000, where the
// bottom edges meet. The limits form a range only if the content is at least as large as the view.
void CCScrollLayerExt::constraintContent() {
    if (!contentLayer_) return;
    const Point p = contentLayer_->getPosition();
    const Size cs = contentLayer_->getContentSize();
    const float ay = contentLayer_->getAnchorPoint().y;
    Point limited = p;
    if (limited.x > cs.width / 2) limited.x = cs.width / 2;
    else if (limited.x < contentSize_.width - cs.width / 2) limited.x = contentSize_.width - cs.width / 2;
    if (limited.y > cs.height * ay) limited.y = cs.height * ay;
    else if (limited.y < contentSize_.height) limited.y = contentSize_.height;
    if (limited != p) {
        contentLayer_->stopAllActions();
        if (scrollDelegate_) scrollDelegate_->scrllViewWillBeginDecelerating(this);
        easeContentTo(limited, sel(&CCScrollLayerExt::scrollingEnd));
    } else {
        contentLayer_->setPosition(p);
        if (scrollDelegate_) scrollDelegate_->scrollViewDidEndMoving(this);
    }
}

void CCScrollLayerExt::scrollingEnd() {
    if (contentLayer_) contentLayer_->stopAllActions();
    isScrolling_ = false;
    if (scrollDelegate_) scrollDelegate_->scrollViewDidEndDecelerating(this);
}

void CCScrollLayerExt::updateIndicators(float) {
    const float vw = contentSize_.width, vh = contentSize_.height;
    const Size cs = contentLayer_ ? contentLayer_->getContentSize() : Size();
    const Point cp = contentLayer_ ? contentLayer_->getPosition() : Point();
    // An empty view or content has nothing to indicate.
    if (verticalIndicator_) {
        const bool can = vh > 0 && cs.height > 0;
        verticalIndicator_->setVisible(showsVertical_ && can);
        if (can) {
            // The bar is to the view as the view is to the content: 480 over 960 gives a bar of
            // 240. Its centre then runs from 360 with the content at y 480 to 120 at y 960. The
            // check above keeps the divisions from meeting a zero.
            const float ih = vh * vh / cs.height;
            verticalIndicator_->setContentSize(Size(4, ih));
            verticalIndicator_->setPosition(vw - 2, vh - (cp.y - vh) * ih / vh - ih / 2);
        }
    }
    if (horizontalIndicator_) {
        const bool can = vw > 0 && cs.width > 0;
        horizontalIndicator_->setVisible(showsHorizontal_ && can);
        if (can) {
            const float iw = vw * vw / cs.width;
            horizontalIndicator_->setContentSize(Size(iw, 4));
            horizontalIndicator_->setPosition(-(cp.x - vw) * iw / vw + vw / 2 - iw / 2, 2);
        }
    }
}

void CCScrollLayerExt::setContentLayerSize(const Size& size) {
    if (contentLayer_) contentLayer_->setContentSize(size);
}

// The point is where the content's anchor goes, not a distance scrolled. A point out of range is
// accepted and eased back afterwards, in both modes.
void CCScrollLayerExt::setContentOffset(const Point& point, bool animated) {
    if (!contentLayer_) return;
    if (animated) {
        easeContentTo(point, sel(&CCScrollLayerExt::constraintContent));
    } else {
        contentLayer_->setPosition(point);
        constraintContent();
    }
}

// A zero component keeps the current value on that axis, and x is tested first: (0, 0) keeps x and
// moves y to 0. Only the animated path ends in constraintContent(); the direct one leaves the
// content at the target as given.
void CCScrollLayerExt::scrollPointToVisibleRect(const Point& point, bool animated) {
    if (!contentLayer_) return;
    const Point cur = contentLayer_->getPosition();
    Point target;  // both components given: the origin
    if (point.x == 0) target = Point(cur.x, std::trunc(point.y));
    else if (point.y == 0) target = Point(std::trunc(point.x), cur.y);
    if (animated) {
        contentLayer_->runAction(Sequence::create(
            MoveTo::create(kEaseTime, target), CallFunc::create(this, sel(&CCScrollLayerExt::constraintContent))));
    } else {
        contentLayer_->setPosition(target);
    }
}

Point CCScrollLayerExt::getScrollCenterPoint() const {
    return contentLayer_ ? contentLayer_->getPosition() : Point();
}

// The node's y comes in as a distance from the content's top and is turned into one from the
// bottom: with a height of 480, y 100 becomes 380. A y of 600 grows the content by 120 and puts
// the node at the bottom edge.
void CCScrollLayerExt::addToContentLayer(Node* node) {
    if (!contentLayer_ || !node) return;
    const float ch = contentLayer_->getContentSize().height;
    const float nh = node->getContentSize().height;
    if (node->getPositionY() > ch) {
        const float excess = node->getPositionY() - ch;
        node->setPositionY(nh / 2);
        contentLayer_->setContentSize(Size(contentLayer_->getContentSize().width, ch + excess));
        // Restack the existing children from the top, each below the previous.
        float y = ch + excess;
        // The new node is added only after this loop, so it keeps the bottom place it was given.
        for (Node* child : each<Node>(contentLayer_->getChildren())) {
            const float h = child->getContentSize().height;
            child->setPositionY(y - h / 2);
            y -= h;
        }
    } else {
        node->setPositionY(ch - node->getPositionY());
    }
    contentLayer_->addChild(node);
}

void CCScrollLayerExt::visit() {
    if (!isVisible()) return;
    if (!clipsToBounds_) {
        Layer::visit();
        return;
    }
    // Push and pop must stay paired, which is why the early returns come before the push.
    pushClipRect(scissorRectOf(this));
    // The content's items outside the view are not drawn.
    kit_clip::visitCulling(this, contentLayer_);
    popClipRect();
}
