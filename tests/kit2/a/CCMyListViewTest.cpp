/*
 * Tests the list widget that keeps its own cells and wraps an inner list view, then draws it next
 * to a paged grid. The helpers build cells of a given height and put a finished list on the scene.
 * Taps and Catcher stand on the two sides of a touch: one is told about the row tapped, the other
 * sees only what the list let through. The last test reads pixels from a rendered frame, and it is
 * skipped when no context is available.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// The cell is returned with its creation reference and is not autoreleased. The tests hand that
// reference to the list and release the cell themselves only when the list refuses it.
CCListViewCell* row(float h) {
    auto* cell = new CCMyListViewCell();
    cell->init();
    cell->setContentSize(Size(200, h));
    return cell;
}

std::vector<CCListViewCell*> rows(int n, float h = 40) {
    std::vector<CCListViewCell*> out;
    for (int i = 0; i < n; ++i) out.push_back(row(h));
    return out;
}

class Taps : public Object {
public:
    // Keeps the pointers only for comparing identity and takes no reference to the cells.
    void tapped(Object* cell) { cells.push_back(cell); }
    std::vector<Object*> cells;
};

// Records the touches that reach priority 0.
class Catcher : public Layer {
public:
    ENGINE_CREATE_FUNC(Catcher)
    void registerWithTouchDispatcher() override {
        Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class MyListTest : public KitTest {
protected:
    CCMyListView* list(int n, float h = 40) {
        // The vector is gone when this helper returns, so create has to take the cells out of it
        // during the call.
        const std::vector<CCListViewCell*> cells = rows(n, h);
        CCMyListView* l = CCMyListView::create(nullptr, Size(200, 200), 5, &cells);
        scene_->addChild(l);
        return l;
    }
};

TEST_F(MyListTest, RowsWithoutSizeTakeAFifthOfTheHeight) {
    const std::vector<CCListViewCell*> cells = {row(0), row(50)};
    CCMyListView* l = CCMyListView::create(nullptr, Size(200, 300), 5, &cells);
    // 300 points divided by 5 gives 60. A cell without a height and an index past the end both use
    // this default, while the second cell keeps its own 50, for a content height of 60 + 50 = 110.
    EXPECT_EQ(l->getSizeOfCell(), Size(200, 60));
    EXPECT_EQ(l->tableCellSizeForIndex(l->getListView(), 0), Size(200, 60));
    EXPECT_EQ(l->tableCellSizeForIndex(l->getListView(), 1), Size(200, 50));
    EXPECT_EQ(l->tableCellSizeForIndex(l->getListView(), 7), Size(200, 60));
    EXPECT_EQ(l->getListView()->getContentSize().height, 110);
    EXPECT_EQ(l->tableCellAtIndex(l->getListView(), 2), nullptr);
}

TEST_F(MyListTest, RedrawKeepsThePositionWhileItIsStillInsideTheContent) {
    struct Case {
        const char* what;
        float scrolledTo;  // content offset y; 20 rows of 40 start at -600
        int removed;
        float after;
    };
    // The offset is kept while it is not below 200 minus the content height. Ten rows leave 400
    // points and a lower bound of -200, so -120 stays. Seven rows leave 280 and a bound of -80, so
    // -120 is out of range and becomes -80. The positive 1 means that this case does not scroll.
    const Case cases[] = {
        {"never scrolled starts at the top", 1, 0, -600},
        {"content still long enough stays", -120, 10, -120},  // 400 high
        {"content too short jumps to the top", -120, 13, -80},  // 280 high
        {"scrolled to the end stays", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCMyListView* l = list(20);
        if (c.scrolledTo <= 0) l->getListView()->setContentOffset(Point(0, c.scrolledTo), false);
        if (c.scrolledTo <= 0) {
            EXPECT_EQ(l->getLastPos(), Point(0, c.scrolledTo));
        }
        // Index -1 removes the last row.
        for (int i = 0; i < c.removed; ++i) EXPECT_TRUE(l->removeCellAtIndex(-1));
        l->redrawList();
        EXPECT_EQ(l->getListView()->getContentOffset().y, c.after);
        l->removeFromParent();
    }
}

TEST_F(MyListTest, TapsReachTheTargetAndOnlyInsideTheDisplayBox) {
    Catcher* catcher = Catcher::create();
    catcher->setTouchEnabled(true);
    scene_->addChild(catcher);
    Taps* taps = new Taps();
    CCMyListView* l = list(3);
    // The list still takes this touch, as the catcher's count of 0 further down confirms.
    tap(100, 180);  // no target: nothing to call
    l->setTargetOftableCellTouchedTarget(taps);
    l->setSelectorOftableCellTouchedTarget(sel(&Taps::tapped));
    wait(50);
    tap(100, 180);  // row 0 at the top
    tap(100, 130);  // row 1
    ASSERT_EQ(taps->cells.size(), 2u);
    EXPECT_EQ(taps->cells[0], l->getCellAtIndex(0));
    EXPECT_EQ(taps->cells[1], l->getCellAtIndex(1));
    // Three rows fill y 80 to 200, so the taps at 180 and 130 fall on rows 0 and 1 and none gets
    // past the list.
    EXPECT_EQ(catcher->began, 0);

    // The box covers y 100 to 200, so the tap at 50 must pass through to the catcher and leave the
    // target's record unchanged.
    l->setDisplayBox(Rect(0, 100, 200, 100));
    l->redrawList();
    tap(100, 50);  // on the widget, outside the box
    EXPECT_EQ(catcher->began, 1);
    EXPECT_EQ(taps->cells.size(), 2u);
    taps->release();
}

TEST_F(MyListTest, IndexChecksOfTheCellOperations) {
    CCMyListView* l = list(4);
    CCListViewCell* fourth = l->getCellAtIndex(3);
    EXPECT_TRUE(l->removeCellAtIndex(-1));
    EXPECT_EQ(l->getCellCount(), 3u);
    EXPECT_EQ(l->getCellAtIndex(3), nullptr);
    // The last row went, so index 2 is the old third row and not the fourth.
    EXPECT_NE(l->getCellAtIndex(2), fourth);
    EXPECT_FALSE(l->removeCellAtIndex(3));
    EXPECT_FALSE(l->removeCellAtIndex(-2));

    struct Case {
        int index;
        bool ok;
    };
    // The list holds 3 rows at the start. -1, 0 and 4 are accepted in turn, 4 being inside the
    // five rows present by then, which makes six. 9 lies beyond them, and -2 is refused although
    // -1 is not.
    for (const Case& c : {Case{-1, true}, Case{0, true}, Case{4, true}, Case{9, false}, Case{-2, false}}) {
        SCOPED_TRACE(c.index);
        CCListViewCell* cell = row(40);
        const unsigned before = l->getCellCount();
        EXPECT_EQ(l->insertAtIndex(cell, c.index), c.ok);
        if (!c.ok) cell->release();
        EXPECT_EQ(l->getCellCount(), before + (c.ok ? 1 : 0));
    }
    EXPECT_FALSE(l->insertAtIndex(nullptr, 0));
    EXPECT_FALSE(l->addCell(nullptr));

    CCListViewCell* replacement = row(40);
    EXPECT_TRUE(l->updateCell(replacement, 0));
    // The replacement shows up in the inner list without a call to redrawList.
    EXPECT_EQ(l->getListView()->cellAtIndex(0), replacement);
    CCListViewCell* spare = row(40);
    EXPECT_FALSE(l->updateCell(spare, 99));
    EXPECT_FALSE(l->updateCell(nullptr, 0));
    spare->release();

    l->removeAllCell();
    EXPECT_EQ(l->getCellCount(), 0u);
    // On an empty list there is no last row, so -1 fails here.
    EXPECT_FALSE(l->removeCellAtIndex(-1));
    EXPECT_TRUE(l->getListView()->getCellsUsed()->empty());
}

// A list and a grid drawn offscreen: rows and cells inside their boxes,
// nothing of them outside.
class KitRenderTest : public render_test::GLRenderTest {};

TEST_F(KitRenderTest, ListAndGridDrawInsideTheirBoxes) {
    if (!context_) GTEST_SKIP() << contextError_;
    // Written before the grid is built so that the picture exists when it is needed. 80 pixels at
    // @2x are 40 points.
    writePicture("20101@2x.png", 80, 80, render_test::kBlue);
    Scene* scene = runScene();
    // Five rows of 40 points alternately red and green in a 200 x 100 box.
    std::vector<CCListViewCell*> cells;
    for (int i = 0; i < 5; ++i) {
        CCListViewCell* cell = row(40);
        const ccColor4B c = i % 2 ? ccColor4B{0, 255, 0, 255} : ccColor4B{255, 0, 0, 255};
        cell->addChild(LayerColor::create(c, 200, 40));
        cells.push_back(cell);
    }
    // Placed at y 20, the box reaches up to 120. Row 0 covers 80 to 120, row 1 covers 40 to 80,
    // and row 2 would reach down to 0 but is cut at 20.
    CCMyListView* l = CCMyListView::create(nullptr, Size(200, 100), 5, &cells);
    l->setPosition(20, 20);
    scene->addChild(l);

    GridScrollLayer* g = GridScrollLayer::create();
    // Two by two cells fit on a page, so the fifth item falls on the second page.
    g->setMustParameters(Rect(260, 20, 140, 140), 2, 2, 5, kScrollTypeHorizontal, false);
    g->setNeedArrow(false);
    g->setChooseType(kChooseTypeNone);
    scene->addChild(g);
    g->initGridScroll(false);
    drawFrame();

    using render_test::kBlack;
    // Frame pixels are two per point.
    EXPECT_EQ(pixel(2 * 120, 2 * 100), render_test::kRed);  // row 0, top of the box
    EXPECT_EQ(pixel(2 * 120, 2 * 70), render_test::kGreen);  // row 1
    EXPECT_EQ(pixel(2 * 120, 2 * 30), render_test::kRed);  // row 2, cut by the box
    EXPECT_EQ(pixel(2 * 120, 2 * 18), kBlack);              // below the box: rows 3 and 4 clipped
    EXPECT_EQ(pixel(2 * 120, 2 * 122), kBlack);             // above the box
    // Grid cells of 40 points: columns at x 260 + 25 and + 75, rows hanging
    // 20 points below the top of the rect.
    EXPECT_EQ(pixel(2 * 305, 2 * 120), render_test::kBlue);
    // 355 is 260 + 75 plus half a cell. Vertically, the rect's top at 160 minus 20 minus half a
    // cell gives 120.
    EXPECT_EQ(pixel(2 * 355, 2 * 120), render_test::kBlue);
    EXPECT_EQ(pixel(2 * 305, 2 * 70), render_test::kBlue);
    // The first column ends at 325 and the second starts at 335.
    EXPECT_EQ(pixel(2 * 330, 2 * 120), kBlack);  // the gap between columns
    EXPECT_EQ(pixel(2 * 420, 2 * 120), kBlack);  // page 2 is not shown
}

}  // namespace
}  // namespace kit_test
