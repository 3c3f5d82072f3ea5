/*
 * Drives a scrolling view with scripted touches and clock steps, then compares the content layer's
 * position and the order of delegate callbacks with expected values. Tests press, wait, move and
 * lift through the fixture's touch helpers, and call settle() where a fling or pull-back must
 * finish before the position is read. The wait between press and move sets the speed of a drag,
 * and with it whether the release flings. The last test uses no touches: it checks the clip
 * rectangle computed for a node under scaled or mirrored parents.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCKit/CCKitTouch.h"
#include "CCKit/CCScrollLayerExt.h"
#include "KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Adds one letter per callback to a single string, so one comparison covers both the number of
// calls and their order: "mDDE" is one move, two decelerations begun and one ended.
class Events : public CCScrollLayerExtDelegate {
public:
    void scrllViewWillBeginDecelerating(CCScrollLayerExt*) override { log += "D"; }
    void scrollViewDidEndDecelerating(CCScrollLayerExt*) override { log += "E"; }
    void scrollViewTouchMoving(CCScrollLayerExt*) override { log += "m"; }
    void scrollViewDidEndMoving(CCScrollLayerExt*) override { log += "S"; }
    std::string log;
};

class ScrollViewTest : public KitTest {
protected:
    // A 200 x 100 view at (0, 0) over content 400 wide and 300 tall.
    CCScrollLayerExt* view(Size content = Size(400, 300)) {
        // With the default size the content hangs from (100, 100) by its top centre, so at the
        // start it spans x -100 to 300 and y -200 to 100.
        CCScrollLayerExt* v = CCScrollLayerExt::create(Rect(0, 0, 200, 100));
        v->setContentLayerSize(content);
        v->setScrollDelegate(&events_);
        scene_->addChild(v);
        return v;
    }
    // Runs one second in steps of 50 ms, not in one jump, so that a pull-back that follows a fling
    // gets frames of its own.
    void settle() {
        for (int i = 0; i < 20; ++i) wait(50);
    }
    Events events_;
};

TEST_F(ScrollViewTest, CreationHangsTheContentFromTheTopCentre) {
    CCScrollLayerExt* v = view(Size(200, 100));
    EXPECT_EQ(v->getContentSize(), Size(200, 100));
    EXPECT_EQ(v->getContentLayer()->getPosition(), Point(100, 100));
    EXPECT_EQ(v->getContentLayer()->getAnchorPoint(), Point(0.5f, 1.0f));
    EXPECT_TRUE(v->getClipsToBounds());
    EXPECT_FALSE(v->getVerticalScrollIndicator()->isVisible());
}

TEST_F(ScrollViewTest, SlowDragStaysFastReleaseFlingsAgainAndIsPulledBack) {
    // "fast inside" drags from 100 to 50 and then glides the same 50 again to 0, which is just on
    // the limit, so it ends with S. "fast past the edge" is at 20 on release and its glide would
    // pass 0, hence a second D for the pull-back and a final E. With a gap of 0 there is no speed
    // to work with, and the content stays at 20.
    struct Case {
        const char* what;
        double gapMs;  // between press and move
        float dx, dy;
        Point afterRelease, settled;
        std::string events;
    };
    // Content x limits [0, 200], y limits [100, 300]; start (100, 100).
    const Case cases[] = {
        {"slow inside", 200, -50, 0, Point(50, 100), Point(50, 100), "mS"},
        {"fast inside", 10, -50, 0, Point(50, 100), Point(0, 100), "mDS"},
        {"fast past the edge", 10, -80, 0, Point(20, 100), Point(0, 100), "mDDE"},
        {"slow past the edge", 400, 120, 0, Point(220, 100), Point(200, 100), "mDE"},
        {"slow up", 300, 0, 90, Point(100, 190), Point(100, 190), "mS"},
        {"no time passed", 0, -80, 0, Point(20, 100), Point(20, 100), "mS"},
        {"fast down, below the top", 10, 0, -30, Point(100, 70), Point(100, 100), "mDDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCScrollLayerExt* v = view();
        events_.log.clear();
        down(150, 50);
        wait(c.gapMs);
        move(150 + c.dx, 50 + c.dy);
        up(150 + c.dx, 50 + c.dy);
        // Read before the clock moves again, so this is still the place where the finger left the
        // content.
        EXPECT_EQ(v->getContentLayer()->getPosition(), c.afterRelease);
        EXPECT_FALSE(v->getIsTouch());
        settle();
        EXPECT_EQ(v->getContentLayer()->getPosition(), c.settled);
        EXPECT_EQ(events_.log, c.events);
        // The next case puts its own view in the same place, so this one must not stay under the
        // press.
        v->removeFromParent();
    }
}

TEST_F(ScrollViewTest, LocksZeroTheirComponent) {
    struct Case {
        bool lockVertical, lockHorizontal;
        Point expected;
    };
    // The drag is (-30, 40) from (100, 100). Locking vertically keeps y at 100 and lets x go to
    // 70; locking horizontally keeps x at 100 and lets y go to 140.
    for (const Case& c : {Case{true, false, Point(70, 100)}, Case{false, true, Point(100, 140)}}) {
        CCScrollLayerExt* v = view();
        v->setLockVertical(c.lockVertical);
        v->setLockHorizontal(c.lockHorizontal);
        down(150, 50);
        wait(500);
        move(120, 90);
        EXPECT_EQ(v->getContentLayer()->getPosition(), c.expected);
        up(120, 90);
        v->removeFromParent();
    }
}

// When the content is smaller than the view the limits cross over: x runs from 200 - 50 = 150 to
// 50, and y from 100 to 50. The drag ends at (110, 110), above both upper limits, so the release
// pulls it to (50, 50). Testing the lower limit first would send x to 150 instead.
TEST_F(ScrollViewTest, SmallContentIsPulledToItsLimitsOnEveryRelease) {
    CCScrollLayerExt* v = view(Size(100, 50));
    // x limits: upper 50 tested first; y: upper 50 tested first.
    down(150, 50);
    wait(500);
    move(160, 60);
    up(160, 60);
    settle();
    EXPECT_EQ(v->getContentLayer()->getPosition(), Point(50, 50));
}

TEST_F(ScrollViewTest, RefusesTouchesOutsideWhileDispatchingOrHidden) {
    CCScrollLayerExt* v = view();
    struct Case {
        const char* what;
        Point at;
        bool dispatch, hidden;
    };
    for (const Case& c : {Case{"outside", Point(250, 50), false, false}, Case{"dispatch", Point(50, 50), true, false},
                          Case{"hidden", Point(50, 50), false, true}}) {
        SCOPED_TRACE(c.what);
        // Both flags are set on each pass, which also undoes what the previous case switched on.
        // The view is shared, so a touch wrongly taken in one case would show up in the later ones
        // too.
        v->setTouchDispatch(c.dispatch);
        v->setVisible(!c.hidden);
        down(c.at.x, c.at.y);
        move(c.at.x - 40, c.at.y);
        up(c.at.x - 40, c.at.y);
        EXPECT_EQ(v->getContentLayer()->getPosition(), Point(100, 100));
    }
}

// The first finger holds the content at 200 - 60 = 140, outside its limits, while a second one
// presses, moves and lifts. If the second release were taken for the first, the touch flag would
// drop and the pull-back would start early. Lifting finger 0 then brings the content back to 200,
// where the next pass needs it.
TEST_F(ScrollViewTest, ASecondFingerLeavesTheTrackedTouchAlone) {
    CCScrollLayerExt* v = CCScrollLayerExt::create(Rect(0, 0, 200, 200));
    v->setContentLayerSize(Size(200, 600));
    scene_->addChild(v);
    EXPECT_EQ(v->getContentLayer()->getPosition(), Point(100, 200));
    for (Point second : {Point(300, 300), Point(100, 150)}) {  // outside, then inside the view
        SCOPED_TRACE(second.x);
        down(100, 100, 0);
        wait(500);
        move(100, 40, 0);  // 60 points below the lower limit
        down(second.x, second.y, 1);
        move(second.x, second.y + 30, 1);
        up(second.x, second.y + 30, 1);
        EXPECT_TRUE(v->getIsTouch());
        EXPECT_EQ(v->getContentLayer()->getPosition(), Point(100, 140));
        up(100, 40, 0);
        EXPECT_FALSE(v->getIsTouch());
        settle();
        EXPECT_EQ(v->getContentLayer()->getPosition(), Point(100, 200));
    }
    // A view taken off the scene mid-touch takes a new touch once back.
    v->retain();
    // The retain keeps the view alive while no parent holds it. The finger lifts while the view is
    // off the scene, so the old touch has to be forgotten without a release, or the next press
    // would be refused.
    down(100, 100, 0);
    v->removeFromParent();
    up(100, 100, 0);
    scene_->addChild(v);
    v->release();
    down(100, 100, 0);
    wait(500);
    move(100, 130, 0);
    EXPECT_EQ(v->getContentLayer()->getPosition(), Point(100, 230));
    up(100, 130, 0);
}

TEST_F(ScrollViewTest, IndicatorsFollowTheContentAndEmptySizesNeverDivide) {
    CCScrollLayerExt* v = view();
    v->setShowsVerticalScrollIndicator(true);
    v->setShowsHorizontalScrollIndicator(true);
    // One short frame lets the indicators take up the new settings before they are measured.
    wait(10);
    LayerColor* vert = v->getVerticalScrollIndicator();
    LayerColor* horiz = v->getHorizontalScrollIndicator();
    EXPECT_TRUE(vert->isVisible());
    EXPECT_FLOAT_EQ(vert->getContentSize().height, 100.0f * 100 / 300);
    EXPECT_FLOAT_EQ(horiz->getContentSize().width, 200.0f * 200 / 400);
    EXPECT_FLOAT_EQ(vert->getPositionY(), 100 - 100.0f / 3 / 2);
    // A bar needs a length along its own axis: Size(400, 0) shows the horizontal one and hides the
    // vertical one. Positions must stay finite even for the hidden bar.
    for (Size empty : {Size(0, 0), Size(400, 0), Size(0, 300)}) {
        v->setContentLayerSize(empty);
        wait(10);
        EXPECT_TRUE(std::isfinite(vert->getPositionY()) && std::isfinite(horiz->getPositionX()));
        EXPECT_EQ(vert->isVisible(), empty.height > 0);
        EXPECT_EQ(horiz->isVisible(), empty.width > 0);
    }
}

TEST_F(ScrollViewTest, ContentOffsetAndScrollToPoint) {
    CCScrollLayerExt* v = view();
    v->setContentOffset(Point(-50, 120), false);  // x pulled back to 0
    settle();
    EXPECT_EQ(v->getContentLayer()->getPosition(), Point(0, 120));
    // The fraction is dropped, so 150.7 becomes 150.
    v->scrollPointToVisibleRect(Point(0, 150.7f), false);
    EXPECT_EQ(v->getScrollCenterPoint(), Point(0, 150));
    // The y of 0 passed here leaves the centre's y at 150, and the animated form needs settle()
    // before it is read.
    v->scrollPointToVisibleRect(Point(180, 0), true);
    settle();
    EXPECT_EQ(v->getScrollCenterPoint(), Point(180, 150));
}

TEST(ScissorRect, NormalisedUnderMirroredParents) {
    // The child's corner is 10, 20 from a parent at (100, 200), and its size is cut to 40 x 30.
    // Mirrored in x, the corner lands at 100 - 10 = 90 and the box reaches 40 to the left, so the
    // rectangle starts at 50 with a positive width. At scale 2 the corner moves to (120, 240)
    // while the expected size stays 40 x 30.
    struct Case {
        float sx, sy;
        Rect expected;
    };
    const Case cases[] = {
        {1, 1, Rect(110, 220, 40, 30)},
        {-1, 1, Rect(50, 220, 40, 30)},
        {1, -1, Rect(110, 150, 40, 30)},
        {2, 2, Rect(120, 240, 40, 30)},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        parent->setPosition(100, 200);
        parent->setScaleX(c.sx);
        parent->setScaleY(c.sy);
        Node* child = Node::create();
        child->setPosition(10, 20);
        child->setContentSize(Size(40.6f, 30.2f));
        parent->addChild(child);
        EXPECT_EQ(scissorRectOf(child), c.expected) << c.sx << "," << c.sy;
    }
    // There is no fixture here, so the test itself empties the pool that holds the nodes it
    // created.
    AutoreleasePool::shared().drain();
}

}  // namespace
}  // namespace kit_test
