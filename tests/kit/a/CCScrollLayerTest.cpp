/*
 * Checks a layer that shows one page, or two, at a time and slides between them by touch or by
 * call. The tests build a pager, drag it or ask for a page, let the animation finish with
 * settle(), and then compare the layer's x, the current page, the visible flags and the recorded
 * callbacks. Page n normally rests at x = -200 * n, so position and page number check each other.
 * While a slide animation runs the layer takes neither touches nor page requests, so the order of
 * waits and calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKit/CCScrollLayer.h"
#include "KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Keeps the callbacks for later comparison. The page number is cast to int so that it can share a
// pair with the signed second value.
class PageEvents : public CCScrollLayerDelegate {
public:
    void scrollLayerScrollingStarted(CCScrollLayer*) override { ++started; }
    void scrollLayerScrolledToPageNumber(CCScrollLayer*, unsigned page) override { pages.push_back(page); }
    void scrollLayerScrolledToPageEndness(CCScrollLayer*, unsigned page, int o) override {
        endness.push_back({static_cast<int>(page), o});
    }
    int started = 0;
    std::vector<unsigned> pages;
    std::vector<std::pair<int, int>> endness;
};

class PagingTest : public KitTest {
protected:
    // n pages of 200 x 100 in a layer of that size at the origin.
    CCScrollLayer* pager(unsigned n, bool twoPages = false, float offset = 0) {
        // A non-zero offset widens the step between pages: with 10 it is 210 points, not 200.
        Array* pages = Array::create();
        for (unsigned i = 0; i < n; ++i) {
            Layer* p = Layer::create();
            p->setContentSize(Size(200, 100));
            pages->addObject(p);
        }
        CCScrollLayer* l = CCScrollLayer::nodeWithLayers(pages, offset, Point(0, 0), 1, twoPages);
        l->setContentSize(Size(200, 100));
        l->setDelegate(&events_);
        scene_->addChild(l);
        return l;
    }
    void settle() {
        for (int i = 0; i < 10; ++i) wait(50);
    }
    // Gives the flags in page order, so {true, true, false} means that pages 0 and 1 of three are
    // shown.
    std::vector<bool> visible(CCScrollLayer* l) {
        std::vector<bool> v;
        for (Layer* p : each<Layer>(l->getPages())) v.push_back(p->isVisible());
        return v;
    }
    PageEvents events_;
};

TEST_F(PagingTest, NoPagesFailsToInitialise) {
    EXPECT_EQ(CCScrollLayer::nodeWithLayers(Array::create(), 0, Point(), 1, false), nullptr);
    EXPECT_EQ(CCScrollLayer::nodeWithLayers(nullptr, 0, Point(), 1, false), nullptr);
}

TEST_F(PagingTest, ReleaseSnapsBackOrChangesPageByTheThresholds) {
    // Two distances decide the outcome. The slide starts somewhere above 20 and at or below 25
    // points from the press, and the page distance is counted from the move that started it. A
    // single move of 30 therefore only starts the slide and adds nothing; {125, 65} adds 60 and
    // changes page, while {125, 95} adds 30 and does not.
    struct Case {
        const char* what;
        std::vector<float> moves;  // x of each move, from a press at 150
        unsigned page;
    };
    const Case cases[] = {
        {"30 pt in one move snaps back", {120}, 0},
        {"slide started, 30 pt more snaps back", {125, 95}, 0},
        {"slide started, 60 pt more changes page", {125, 65}, 1},
        {"below the slide threshold", {130}, 0},
        {"60 pt backwards on page 0 stays", {175, 235}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder belongs to the fixture and would otherwise carry calls over from the
        // previous case.
        events_ = PageEvents();
        CCScrollLayer* l = pager(3);
        down(150, 50);
        for (float x : c.moves) move(x, 50);
        up(c.moves.back(), 50);
        // Holds for the 20-point case too: a release runs the snap animation even if the layer
        // never left its place.
        EXPECT_TRUE(l->isMoving());
        settle();
        EXPECT_FALSE(l->isMoving());
        EXPECT_EQ(l->getCurrentScreen(), c.page);
        EXPECT_EQ(l->getPosition(), Point(-200.0f * c.page, 0));
        EXPECT_EQ(visible(l), (std::vector<bool>{c.page == 0, c.page == 1, false}));
        // Snapping back to the page already shown reports no page.
        EXPECT_EQ(events_.pages, c.page ? std::vector<unsigned>{c.page} : std::vector<unsigned>{});
        l->removeFromParent();
    }
}

TEST_F(PagingTest, DragFollowsTheFingerAndShowsTheNeighbour) {
    CCScrollLayer* l = pager(3);
    down(150, 50);
    move(125, 50);  // slide starts here
    EXPECT_EQ(events_.started, 1);
    move(85, 50);
    // The finger has gone 65 points in total, but the 25 that started the slide do not count: 85 -
    // 125 = -40.
    EXPECT_EQ(l->getPosition(), Point(-40, 0));
    EXPECT_EQ(visible(l), (std::vector<bool>{true, true, false}));
    up(85, 50);
    settle();
}

TEST_F(PagingTest, PullingPastPageZeroReportsEndnessWithoutReduction) {
    CCScrollLayer* l = pager(2);
    down(100, 50);
    move(130, 50);
    move(170, 50);
    // Counted from the move to 130, so 170 - 130 = 40. The full distance is expected although no
    // page lies on that side.
    EXPECT_EQ(l->getPosition(), Point(40, 0));
    // The reduction (0 with the default margin), then the distance.
    EXPECT_EQ(events_.endness, (std::vector<std::pair<int, int>>{{0, 0}, {0, 40}}));
    up(170, 50);
    settle();
    EXPECT_EQ(l->getPosition(), Point(0, 0));
}

TEST_F(PagingTest, MoveToPageIsIgnoredWhileMovingAndSelectPageJumps) {
    CCScrollLayer* l = pager(3);
    l->moveToPage(2);
    wait(100);
    // The first move is still under way after 100 ms, so this request is dropped and not queued:
    // after settling, page 2 is the only one reported.
    l->moveToPage(1);
    settle();
    EXPECT_EQ(l->getCurrentScreen(), 2u);
    EXPECT_EQ(events_.pages, std::vector<unsigned>{2});
    // Three pages end at index 2, so 7 is refused and no animation starts.
    l->moveToPage(7);
    EXPECT_FALSE(l->isMoving());
    l->selectPage(0);
    // Checked without settle(), since selectPage() places the layer at once.
    EXPECT_EQ(l->getPosition(), Point(0, 0));
    EXPECT_EQ(visible(l), (std::vector<bool>{true, false, false}));
    // No touch is taken while a page animation runs.
    l->moveToPage(1);
    down(100, 50);
    move(40, 50);
    wait(10);
    EXPECT_EQ(events_.started, 0);
    up(40, 50);
    settle();
}

TEST_F(PagingTest, TwoPageModeShowsTheTargetAndTheNextPage) {
    CCScrollLayer* l = pager(4, true);
    EXPECT_EQ(visible(l), (std::vector<bool>{true, true, false, false}));
    l->moveToPage(2);
    settle();
    // Two pages share the 200-point view, so one page is a step of 100 and page 2 rests at -200.
    EXPECT_EQ(l->getPosition(), Point(-200, 0));  // half a step per page
    EXPECT_EQ(visible(l), (std::vector<bool>{false, false, true, true}));
}

TEST_F(PagingTest, PageNumbersRoundHalfDownAndStayInRange) {
    CCScrollLayer* l = pager(3, false, 10);
    struct Case {
        float x;
        unsigned page;
    };
    // With the step of 210, -105 is exactly half way and still counts as page 0, while -106 is
    // page 1. -5000 and 300 lie beyond the ends and are held to pages 2 and 0.
    for (const Case& c : {Case{0, 0}, Case{-105, 0}, Case{-106, 1}, Case{-420, 2}, Case{-5000, 2}, Case{300, 0}})
        EXPECT_EQ(l->pageNumberForPosition(Point(c.x, 0)), c.page) << c.x;
    EXPECT_EQ(l->positionForPageWithNumber(2), Point(-420, 0));
}

TEST_F(PagingTest, PageListChanges) {
    CCScrollLayer* l = pager(2);
    Layer* extra = Layer::create();
    extra->setContentSize(Size(200, 100));
    // Index 9 is past the end, so the page is appended as number 2 and placed at 2 * 200 = 400.
    l->addPage(extra, 9);
    EXPECT_EQ(l->getTotalScreens(), 3u);
    EXPECT_EQ(extra->getPosition(), Point(400, 0));
    settle();
    Layer* other = Layer::create();
    // There is no page 5, so nothing is replaced or added.
    l->replacePage(other, 5);
    EXPECT_EQ(l->getTotalScreens(), 3u);
    l->replacePage(other, 2);
    EXPECT_EQ(l->getPages()->objectAtIndex(2), other);
    EXPECT_EQ(other->getPosition(), Point(400, 0));
    l->selectPage(2);
    // Removes the page on show, which is also the last one, so the current page has to fall back
    // to 1.
    l->removePageWithNumber(2);
    settle();
    EXPECT_EQ(l->getCurrentScreen(), 1u);
    EXPECT_EQ(l->getTotalScreens(), 2u);
}

}  // namespace
}  // namespace kit_test
