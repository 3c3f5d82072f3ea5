/*
 * Builds paged grids of cells in a test scene and checks where cells lie, which page opens, when
 * cells are filled and what taps report. The fixture registers pictures of known size, so
 * positions can be worked out by hand, and its helper sets the inputs before it starts the build.
 * The grid answers through a recording delegate, which keeps fills in one list and the other
 * callbacks as text in another. Building already writes to both, so a test of later events clears
 * them first. Tests that build grids in a loop take each one out of the scene before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/PageLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Fills go to their own list, so a test can compare the exact log without naming ten fills. The
// click and begin entries read the selected index at the moment of the call, so "begin 4" also
// proves that the selection had changed before the callback ran.
class GridEvents : public GridScrollLayerDelegate {
public:
    void gridScrollLoad(GridScrollLayer*, Node*, int index) override { loads.push_back(index); }
    void gridScrollClick(GridScrollLayer* g) override { log.push_back("click " + std::to_string(g->getSelectIndex())); }
    void gridScrollToPage(GridScrollLayer*, int page) override { log.push_back("page " + std::to_string(page)); }
    void gridScrollBack(GridScrollLayer*) override { log.push_back("back"); }
    void gridScrollBegin(GridScrollLayer* g) override { log.push_back("begin " + std::to_string(g->getSelectIndex())); }
    void gridScrollMove(GridScrollLayer*) override { log.push_back("move"); }
    std::vector<int> loads;
    std::vector<std::string> log;
};

// Cells of 40 x 40 points in a rect of 200 x 180 at (40, 20); arrows of
// 20 x 30 points.
class GridTest : public KitTest {
protected:
    // An @2x picture measures half its pixels in points: 80 x 80 gives the 40 x 40 cell and 40 x
    // 60 the 20 x 30 arrow. The positions expected in the tests rest on these sizes.
    void SetUp() override {
        KitTest::SetUp();
        picture("20101@2x.png", 80, 80);
        picture("3209@2x.png", 40, 60);
        picture("21001@2x.png", 30, 30);
        for (int k = 1; k <= 8; ++k) picture("49100140" + std::to_string(k) + "@2x.png", 20, 20);
    }
    // Everything is set before initGridScroll, because the build itself calls the delegate, opens
    // the selected page and reports the selection; a value set afterwards would miss that. The
    // scene keeps the grid alive after the return, so callers get a pointer they don't own.
    GridScrollLayer* grid(int count, int select = 0, bool lazy = false, bool onlyShow = false) {
        GridScrollLayer* g = GridScrollLayer::create();
        scene_->addChild(g);
        g->setMustParameters(Rect(40, 20, 200, 180), 3, 3, count, kScrollTypeHorizontal, false);
        g->setDelegate(&events_);
        g->setSelectIndex(select);
        g->setIsOnlyShow(onlyShow);
        g->initGridScroll(lazy);
        return g;
    }
    // Gives an empty string when there is no text label, so that a missing label shows up as a
    // failed comparison and not as a null access.
    static std::string pageText(GridScrollLayer* g) {
        auto* label = dynamic_cast<LabelTTF*>(g->getPageLayer()->getChildByTag(PageLayer::kTagText));
        return label ? label->getString() : "";
    }
    GridEvents events_;
};

TEST_F(GridTest, TenItemsInThreeByThreeMakeTwoPagesHangingFromTheTop) {
    GridScrollLayer* g = grid(10);
    // Nine cells fit on a page, so ten items need two pages, the second with a single cell.
    EXPECT_EQ(g->getPageCount(), 2);
    EXPECT_EQ(g->getCCScrollLayer()->getTotalScreens(), 2u);
    EXPECT_EQ(g->getGridSize(), Size(40, 40));
    struct Case {
        int index;
        Point position;  // in its page
    };
    // x = column * 50 + 30, y = 180 - 40 - row * 50 - 20
    const Case cases[] = {{0, {30, 120}}, {2, {130, 120}}, {4, {80, 70}}, {8, {130, 20}}, {9, {30, 120}}};
    // Index 4 is column 1, row 1: x = 50 + 30 = 80 and y = 180 - 40 - 50 - 20 = 70. Index 9 is
    // column 0, row 0 of page 1, so it has the same position as index 0 but another parent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SingleGridLayer* cell = g->getCell(c.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getTag(), 30100 + c.index);
        EXPECT_EQ(cell->getPosition(), c.position);
        EXPECT_EQ(cell->getContentSize(), Size(40, 40));
        auto* page = static_cast<Node*>(g->getCCScrollLayer()->getPages()->objectAtIndex(c.index / 9));
        EXPECT_EQ(cell->getParent(), page);
    }
    auto* lastPage = static_cast<Node*>(g->getCCScrollLayer()->getPages()->objectAtIndex(1));
    EXPECT_EQ(lastPage->getChildrenCount(), 1u);
    EXPECT_EQ(g->getCell(10), nullptr);
    EXPECT_EQ(g->getCell(-1), nullptr);
    // The build reports the preselected item as a click, although nothing has been tapped.
    EXPECT_EQ(events_.log.front(), "click 0");
}

TEST_F(GridTest, ArrowsAndPageTextFollowThePage) {
    GridScrollLayer* g = grid(10);
    CCButton* left = g->getLeftArrowBtn();
    CCButton* right = g->getRightArrowBtn();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getPosition(), Point(20, 110));   // rect x - arrow width, centre line
    EXPECT_EQ(right->getPosition(), Point(260, 110)); // rect x + width + arrow width
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    EXPECT_EQ(pageText(g), "1/2");

    // Drops the entries made by the build, so that the log compared below holds the page change
    // alone.
    events_.log.clear();
    tap(260, 110);
    // Eight steps of 50 ms give the scroll 400 ms to arrive before the page is read.
    for (int i = 0; i < 8; ++i) wait(50);
    EXPECT_EQ(g->getCCScrollLayer()->getCurrentScreen(), 1u);
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    EXPECT_EQ(pageText(g), "2/2");
    // An arrow reports the new page once and no click: turning a page is not a selection.
    EXPECT_EQ(events_.log, std::vector<std::string>({"page 1"}));

    wait(300);  // past the button's repeat guard
    tap(20, 110);
    for (int i = 0; i < 8; ++i) wait(50);
    EXPECT_EQ(g->getCCScrollLayer()->getCurrentScreen(), 0u);
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(pageText(g), "1/2");
}

TEST_F(GridTest, OnePageHidesBothArrowsAndLocksPaging) {
    GridScrollLayer* g = grid(9);
    EXPECT_EQ(g->getPageCount(), 1);
    EXPECT_FALSE(g->getLeftArrowBtn()->isVisible());
    EXPECT_FALSE(g->getRightArrowBtn()->isVisible());
    // True means here that paging is held, whatever the getter's name suggests. The tutorial test
    // reads the flag in the same sense.
    EXPECT_TRUE(g->getCCScrollLayer()->getScrollCanMove());
}

// The tutorial in progress, as the guide the replies hand their ids to says,
// holds the pages like one page; a grid without a guide pages freely.
TEST_F(GridTest, ATutorialInProgressLocksPaging) {
    // getCurIsEnd stays true in all four runs and only getGuideIsEnd varies, so a lock seen below
    // can only come from the latter.
    struct Guide : GuideHandOff {
        bool over = true;
        bool getCurIsEnd() const override { return true; }
        bool getGuideIsEnd() const override { return over; }
        void setNoveiceGuideId(int16_t) override {}
        void resetSmallStep() override {}
    };
    // Static, because a lambda without captures can name this local object only if it has static
    // storage.
    static Guide guide;
    for (bool installed : {false, true}) {
        for (bool over : {true, false}) {
            SCOPED_TRACE(testing::Message() << "guide " << installed << " over " << over);
            guide.over = over;
            // The plus turns the lambda into a plain function pointer; without it the conditional
            // operator would find no common type for the lambda and nullptr. The guide is in place
            // before the grid is built, as the lock is read straight after the build.
            AppDatarecive::setGuide(installed ? +[]() -> GuideHandOff* { return &guide; } : nullptr);
            GridScrollLayer* g = grid(10);
            EXPECT_EQ(g->getCCScrollLayer()->getScrollCanMove(), installed && !over);
            g->removeFromParentAndCleanup(true);
        }
    }
    // The last run leaves an unfinished guide installed outside the fixture. Without this reset it
    // would lock the pages of grids built by later tests in the same process.
    AppDatarecive::setGuide(nullptr);
}

TEST_F(GridTest, SelectionOutOfRangeIsClampedAndOpensItsPage) {
    struct Case {
        int select, clamped;
        unsigned page;
    };
    // 12 is past the end and becomes 9, which opens page 9 / 9 = 1; -3 becomes 0. Items 9 and 8
    // are valid, stay as they are and stand on either side of the page boundary.
    const Case cases[] = {{12, 9, 1}, {-3, 0, 0}, {9, 9, 1}, {8, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        GridScrollLayer* g = grid(10, c.select);
        EXPECT_EQ(g->getSelectIndex(), c.clamped);
        EXPECT_EQ(g->getCCScrollLayer()->getCurrentScreen(), c.page);
        EXPECT_EQ(pageText(g), c.page == 0 ? "1/2" : "2/2");
        g->removeFromParent();
    }
}

TEST_F(GridTest, LazyBuildFillsTheSelectedPageFirstAndTheRestLater) {
    struct Case {
        bool lazy;
        int select;
        std::vector<int> atOnce;
    };
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A lazy build with item 9 selected fills one cell at once, since page 1 holds nothing else.
    // The lists are compared unsorted right after the build, so the order of these first fills
    // counts too.
    const Case cases[] = {{false, 0, all}, {true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {true, 9, {9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lazy ? "lazy" : "at once");
        events_ = GridEvents();
        GridScrollLayer* g = grid(10, c.select, c.lazy);
        EXPECT_EQ(events_.loads, c.atOnce);
        wait(20);
        // Late fills can come out of index order: with item 9 selected, 9 precedes the cells of
        // page 0. Hence the sort; equality with the full list also rules out a cell filled twice.
        std::vector<int> loaded = events_.loads;
        std::sort(loaded.begin(), loaded.end());
        EXPECT_EQ(loaded, all);
        // Cells filled late still have the cell size and place.
        EXPECT_EQ(g->getCell(c.select == 9 ? 4 : 9)->getContentSize(), Size(40, 40));
        EXPECT_EQ(g->getCell(9)->getPosition(), Point(30, 120));
        g->removeFromParent();
    }
}

// A long lazy list: a few pages a frame, nearest first, the page in view
// before it is drawn, every cell filled once whatever refills come between.
TEST_F(GridTest, LazyBuildOfALongListSpreadsOverFrames) {
    constexpr int kCount = 300;  // 34 pages of 9
    // The checks below need a share of at least 27 cells, because three whole pages must be filled
    // within one frame.
    const int per = GridScrollLayer::kLateCellsPerFrame;
    GridScrollLayer* g = grid(kCount, 9 * 10, true);  // page 10 selected
    ASSERT_EQ(events_.loads.size(), 9u);
    // Sums the fills of each cell over the whole first build. Each tally also empties the list, so
    // that the next check sees only the fills made since.
    std::vector<int> count(kCount, 0);
    auto tally = [&] {
        for (int i : events_.loads) ++count[static_cast<size_t>(i)];
        events_.loads.clear();
    };
    tally();
    wait(20);
    // The pages beside the selected one first (11, then 9, ...), no more than a frame's share.
    ASSERT_EQ(static_cast<int>(events_.loads.size()), per);
    EXPECT_EQ(std::vector<int>(events_.loads.begin(), events_.loads.begin() + 10),
              std::vector<int>({99, 100, 101, 102, 103, 104, 105, 106, 107, 81}));
    // Page 11 takes entries 0 to 8 (cells 99 to 107) and page 9 entries 9 to 17 (cells 81 to 89),
    // so entry 18 is the first cell of page 12: 12 * 9 = 108.
    EXPECT_EQ(events_.loads[18], 108);  // then page 12
    tally();
    EXPECT_TRUE(g->isFillingLater());

    // A page far away brought into view is filled in the next frame, with its neighbours.
    g->selectPageIndex(30);
    // Cell 5 is on page 0, far from the pages filled so far, so this call is its one fill. The
    // late filling must then skip it, or the totals below would show 2.
    g->updateCellByIndex(5);  // a refill between frames
    wait(20);
    // Covers pages 29, 30 and 31, which are cells 261 to 287.
    for (int i = 29 * 9; i < 32 * 9; ++i) EXPECT_EQ(std::count(events_.loads.begin(), events_.loads.end(), i), 1) << i;
    tally();
    // Two frames have passed already. The limit of 100 ends the loop if the filling never
    // finishes, and the checks after it then fail.
    int frames = 2;
    while (g->isFillingLater() && frames < 100) {
        wait(20);
        ++frames;
        EXPECT_LE(static_cast<int>(events_.loads.size()), per);
        tally();
    }
    EXPECT_FALSE(g->isFillingLater());
    EXPECT_LT(frames, 100);
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(count[static_cast<size_t>(i)], 1) << i;
    EXPECT_EQ(g->getCell(kCount - 1)->getPosition(), Point(130, 120));  // the last page's third cell
    wait(20);
    EXPECT_TRUE(events_.loads.empty());

    // A rebuild or a fill of everything at once leaves nothing for later frames.
    g->removeGridScroll(true);
    g->setAllCount(kCount);
    g->initGridScroll(true);
    events_.loads.clear();
    g->loadOtherPage();
    EXPECT_EQ(events_.loads.size(), static_cast<size_t>(kCount - 9));
    events_.loads.clear();
    wait(20);
    EXPECT_TRUE(events_.loads.empty());
}

TEST_F(GridTest, OnlyShowBuildsWithoutReportingThePreselectedItem) {
    for (bool onlyShow : {false, true}) {
        SCOPED_TRACE(onlyShow);
        events_ = GridEvents();
        GridScrollLayer* g = grid(10, 3, false, onlyShow);
        // Asks for exactly one report, so a selection reported twice by a normal grid fails as
        // well.
        const bool clicked = std::count(events_.log.begin(), events_.log.end(), "click 3") == 1;
        EXPECT_EQ(clicked, !onlyShow);
        // The build ends with "back" in both modes, so the owner hears of its end even when the
        // selection is not reported.
        EXPECT_EQ(events_.log.back(), "back");
        g->removeFromParent();
    }
}

TEST_F(GridTest, TapsSelectClickableCellsOfTheCurrentPage) {
    struct Case {
        const char* what;
        Point at;  // in the scene; cell k of page 0 spans (70 + col * 50, 140 - row * 50) plus 40 x 40
        bool noCanTouch, showTip, cell4Clickable;
        int selected;
        std::vector<std::string> log;
    };
    // Cell 4 spans x 120 to 160 and y 90 to 130, so (140, 110) is its centre. Cell 3 ends at x
    // 110, which puts 115 in the gap, and x 30 is left of the rect, which starts at 40. A touch
    // within the rect reports a move even if it selects nothing; one outside, or with touches off,
    // reports nothing at all.
    const Case cases[] = {
        {"tap on cell 4", {140, 110}, false, false, true, 4, {"move", "click 4"}},
        {"tap in a gap between cells", {115, 110}, false, false, true, 0, {"move"}},
        {"tap outside the rect", {30, 110}, false, false, true, 0, {}},
        {"touches off", {140, 110}, true, false, true, 0, {}},
        {"unclickable cell", {140, 110}, false, false, false, 0, {"move"}},
        {"tips: touch-down selects too", {140, 110}, false, true, true, 4, {"begin 4", "move", "click 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridScrollLayer* g = grid(10);
        g->setNoCanTouch(c.noCanTouch);
        g->setIsShowTip(c.showTip);
        g->getCell(4)->setIsCanClick(c.cell4Clickable);
        events_.log.clear();
        tap(c.at.x, c.at.y);
        EXPECT_EQ(g->getSelectIndex(), c.selected);
        EXPECT_EQ(events_.log, c.log);
        g->removeFromParent();
    }
}

TEST_F(GridTest, HiddenGridRefusesTouches) {
    Node* parent = Node::create();
    scene_->addChild(parent);
    GridScrollLayer* g = GridScrollLayer::create();
    parent->addChild(g);
    g->setMustParameters(Rect(40, 20, 200, 180), 3, 3, 10, kScrollTypeHorizontal, false);
    g->setDelegate(&events_);
    g->initGridScroll(false);
    // The parent is hidden and not the grid, so the grid has to take its ancestors into account.
    // The tap would otherwise hit cell 3, which spans x 70 to 110.
    parent->setVisible(false);
    events_.log.clear();
    tap(100, 110);
    EXPECT_TRUE(events_.log.empty());
    EXPECT_EQ(g->getSelectIndex(), 0);
}

TEST_F(GridTest, SelectionMarkerStyles) {
    // Style 1: a frame over the cell, in the paging layer's space.
    GridScrollLayer* g = grid(10, 4);
    Node* frame = nullptr;
    // The frame is told from the other children of the paging layer by its z-order of 1.
    for (Node* n : each<Node>(g->getCCScrollLayer()->getChildren()))
        if (n->getZOrder() == 1) frame = n;
    ASSERT_NE(frame, nullptr);
    // Cell 4 starts at (80, 70) and is 40 x 40, so its centre is (100, 90).
    EXPECT_EQ(frame->getPosition(), Point(100, 90));
    EXPECT_EQ(frame->getContentSize(), Size(105, 75));

    // Style 3: the moving marker sits at the centre of the selected cell and
    // follows the selection.
    g->setChooseType(kChooseTypeMoving);
    // Applies the type just set to the current selection, cell 4, without a tap.
    g->setChooseSprite();
    ASSERT_EQ(g->getCell(4)->getChildrenCount(), 2u);  // frame picture and marker
    tap(190, 110);                                      // cell 5
    EXPECT_EQ(g->getSelectIndex(), 5);
    EXPECT_EQ(g->getCell(4)->getChildrenCount(), 1u);
    ASSERT_EQ(g->getCell(5)->getChildrenCount(), 2u);
    // The marker is added after the frame picture, so it is the last child.
    auto* marker = static_cast<Node*>(g->getCell(5)->getChildren()->lastObject());
    EXPECT_EQ(marker->getPosition(), Point(20, 20));

    // Style 2: the selected cell grows, the previous one shrinks back.
    g->setChooseType(kChooseTypeScale);
    g->setChooseSprite();
    // Four steps of 50 ms let the scaling reach its end value.
    for (int i = 0; i < 4; ++i) wait(50);
    EXPECT_FLOAT_EQ(g->getCell(5)->getScale(), 1.1f);
    wait(300);
    tap(140, 110);
    for (int i = 0; i < 4; ++i) wait(50);
    EXPECT_FLOAT_EQ(g->getCell(4)->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(g->getCell(5)->getScale(), 1.0f);
}

TEST_F(GridTest, RebuildAfterRemovalMakesNewArrows) {
    for (bool forget : {false, true}) {
        SCOPED_TRACE(forget);
        GridScrollLayer* g = grid(10);
        // Either argument must leave the same empty state. The arrow getters have to give null,
        // since a pointer kept past the removal would name a button that is no longer in the grid.
        g->removeGridScroll(forget);
        EXPECT_EQ(g->getChildrenCount(), 0u);
        EXPECT_EQ(g->getLeftArrowBtn(), nullptr);
        EXPECT_EQ(g->getSelectIndex(), 0);
        EXPECT_EQ(g->getGridSize(), Size());
        g->setAllCount(20);
        g->initGridScroll(false);
        ASSERT_NE(g->getLeftArrowBtn(), nullptr);
        EXPECT_EQ(g->getLeftArrowBtn()->getParent(), g);
        EXPECT_EQ(g->getRightArrowBtn()->getParent(), g);
        EXPECT_TRUE(g->getRightArrowBtn()->isVisible());
        // 20 items at nine a page need three pages, so the rebuild has used the new count.
        EXPECT_EQ(pageText(g), "1/3");
        g->removeFromParent();
    }
}

TEST_F(GridTest, UpdatesRefillCellsAndIgnoreBadIndices) {
    GridScrollLayer* g = grid(10);
    events_.loads.clear();
    EXPECT_TRUE(g->updateCellByIndex(9));
    EXPECT_FALSE(g->updateCellByIndex(10));
    EXPECT_FALSE(g->updateCellByIndex(-1));
    // The two bad indices return false without reaching the delegate.
    EXPECT_EQ(events_.loads, std::vector<int>({9}));
    events_.loads.clear();
    g->updateAllCells();
    EXPECT_EQ(events_.loads.size(), 10u);
    EXPECT_EQ(g->getCell(3)->getChildrenCount(), 1u);  // the frame picture again

    // This grid never gets its parameters, so it has no items. The update calls must cope with a
    // scroll layer that is null.
    GridScrollLayer* empty = GridScrollLayer::create();
    empty->setDelegate(&events_);
    empty->initGridScroll(false);  // no items: nothing is built
    EXPECT_EQ(empty->getCCScrollLayer(), nullptr);
    empty->updateAllCells();
    EXPECT_FALSE(empty->updateCellByIndex(0));
}

TEST_F(GridTest, PageIndicatorStyles) {
    PageLayer* text = PageLayer::create(5, false);
    // The argument counts from 0, the text from 1.
    text->showPageIndicator(1);
    auto* label = dynamic_cast<LabelTTF*>(text->getChildByTag(PageLayer::kTagText));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "2/5");
    EXPECT_EQ(text->getContentSize(), label->getContentSize());
    text->showPageIndicator(5);  // beyond the pages: unchanged
    EXPECT_EQ(label->getString(), "2/5");

    picture("6202@2x.png", 20, 20);
    picture("6201@2x.png", 20, 20);
    PageLayer* dots = PageLayer::create(3, true);
    // Three dots of 10 x 10 points side by side, with centres at x 5, 15 and 25. They take their
    // size from the pictures, which are therefore registered before the create call.
    EXPECT_EQ(dots->getContentSize(), Size(30, 10));
    dots->showPageIndicator(2);
    for (int i = 0; i < 3; ++i) {
        auto* dot = dynamic_cast<CCButton*>(dots->getChildByTag(PageLayer::kTagFirstDot + i));
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getPosition(), Point(5 + 10 * i, 5));
        EXPECT_EQ(dot->getState(), i == 2 ? CCButton::kStatePressed : CCButton::kStateNormal);
    }
}

}  // namespace
}  // namespace kit_test
