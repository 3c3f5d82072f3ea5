/*
 * Drives the list view with real layouts and simulated touches. Rows acts as both data source and
 * delegate: it supplies cells, takes them from the list's free list when possible, and logs the
 * callbacks. The view helper builds a list on the scene, and the tests then scroll, drag or tap it
 * and compare offsets, visible indices and log. Loops over cases assign a fresh Rows to the same
 * member, so the pointer held by the list stays valid while counters and log start again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "engine/core/Director.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Rows of one size (40 points high, or wide in horizontal direction); rows
// are taken from the free list when there is one.
class Rows : public CCListViewDataSource, public CCListViewDelegate {
public:
    // Direction 0 is horizontal and gives cells 100 wide; otherwise they are 40 high, so the
    // default 20 rows make 800 points.
    Size tableCellSizeForIndex(CCListView* v, unsigned) override {
        return v->getDirection() == 0 ? Size(100, 200) : Size(200, 40);
    }
    CCListViewCell* tableCellAtIndex(CCListView* v, unsigned i) override {
        if (nullRows) return nullptr;
        // Asking the free list first makes created count only the misses, which the tests use to
        // prove that rows are reused.
        CCListViewCell* cell = v->dequeueCell();
        if (!cell) {
            cell = CCListViewCell::create();
            ++created;
        }
        // A reused cell gets its size again, as it may have served another index.
        cell->setContentSize(tableCellSizeForIndex(v, i));
        return cell;
    }
    unsigned numberOfCellsInTableView(CCListView*) override { return count; }
    void tableCellTouched(CCListView*, CCListViewCell* c) override { log.push_back("touched " + std::to_string(c->getIdx())); }
    void tableCellHighlight(CCListView*, CCListViewCell* c) override { log.push_back("high " + std::to_string(c->getIdx())); }
    void tableCellUnhighlight(CCListView*, CCListViewCell* c) override { log.push_back("low " + std::to_string(c->getIdx())); }
    void tableCellWillRecycle(CCListView*, CCListViewCell*) override { ++recycled; }
    bool scrollViewDragStop(const Point&, float) override { return stopOnRelease; }

    unsigned count = 20;
    bool nullRows = false, stopOnRelease = false;
    int created = 0, recycled = 0;
    std::vector<std::string> log;
};

class ListViewTest : public KitTest {
protected:
    // A 200 x 200 view at the origin.
    CCListView* view(int fillOrder, float offsetY = -1) {
        // An offsetY of -1 asks for the normal start position. The fill order is set before
        // reloadData so that the layout made there already uses it.
        CCListView* v = CCListView::create(&rows_, Size(200, 200), nullptr, offsetY, 0);
        v->setDelegate(&rows_);
        v->setVerticalFillOrder(fillOrder);
        scene_->addChild(v);
        v->reloadData();
        return v;
    }
    // Keeps the order of the used list, so comparing with range also checks that the cells are
    // sorted by index.
    static std::vector<unsigned> visible(CCListView* v) {
        std::vector<unsigned> out;
        for (CCListViewCell* c : each<CCListViewCell>(v->getCellsUsed())) out.push_back(c->getIdx());
        return out;
    }
    // Both ends are included: range(0, 4) holds five indices.
    static std::vector<unsigned> range(unsigned a, unsigned b) {
        std::vector<unsigned> out;
        for (unsigned i = a; i <= b; ++i) out.push_back(i);
        return out;
    }
    Rows rows_;
};

TEST_F(ListViewTest, VisibleRangeAndRowPlacesFollowTheOffset) {
    struct Case {
        const char* what;
        int fillOrder;
        float offsetY;  // content offset; the first row is at -600 for 20 rows
        unsigned first, last;
        float firstRowY;  // in the container
    };
    // With 800 points of content in a 200 point view, offset -400 shows container y 400 to 600.
    // Top-down, row i sits at 800 - 40 * (i + 1), so rows 5 to 9 fill the window and row 4, at
    // 600, only touches its edge. Such a touching row counts at the low-index end but not at the
    // high one: at -600 row 5 ends exactly at 600 and is left out. Bottom-up, row i sits at 40 *
    // i.
    const Case cases[] = {
        {"top-down at the top", CCListView::kFillTopDown, -600, 0, 4, 760},
        {"top-down, 200 points down", CCListView::kFillTopDown, -400, 4, 9, 600},
        {"top-down at the end", CCListView::kFillTopDown, 0, 14, 19, 200},
        {"bottom-up at the start", CCListView::kFillBottomUp, -600, 14, 19, 560},
        {"bottom-up, 200 points on", CCListView::kFillBottomUp, -400, 9, 14, 360},
        {"bottom-up at the end", CCListView::kFillBottomUp, 0, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rows_ = Rows();
        CCListView* v = view(c.fillOrder);
        EXPECT_EQ(v->getContentSize(), Size(200, 800));
        EXPECT_EQ(v->getContentOffset(), Point(0, -600));
        v->setContentOffset(Point(0, c.offsetY), false);
        EXPECT_EQ(visible(v), range(c.first, c.last));
        EXPECT_EQ(v->cellAtIndex(c.first)->getPosition(), Point(0, c.firstRowY));
        // The row after the last visible one has no cell, whether it is merely off screen or, as
        // with index 20, does not exist.
        EXPECT_EQ(v->cellAtIndex(c.last + 1), nullptr);
        // Rows stay few whatever was scrolled through: the free list feeds them.
        EXPECT_LE(rows_.created, 7);
        // Taken off the scene before the next case so that two lists do not overlap there.
        v->removeFromParent();
    }
}

TEST_F(ListViewTest, DraggingThroughTheListRecyclesRowsBothWays) {
    for (int order : {CCListView::kFillTopDown, CCListView::kFillBottomUp}) {
        SCOPED_TRACE(order);
        rows_ = Rows();
        CCListView* v = view(order);
        const std::vector<unsigned> start = visible(v);
        // Drag up by 120 points in steps, as a finger does.
        down(100, 20);
        for (float y = 30; y <= 150; y += 10) move(100, y);
        up(100, 150);
        // Gives the movement after release time to run out before the offset is read.
        for (int i = 0; i < 60; ++i) wait(33);
        const float y = v->getContentOffset().y;
        EXPECT_GT(y, -600 + 100);
        const unsigned n = static_cast<unsigned>(visible(v).size());
        // A 200 point window over 40 point rows shows five when aligned and six when a row is cut
        // at both ends.
        EXPECT_GE(n, 5u);
        EXPECT_LE(n, 6u);
        EXPECT_NE(visible(v), start);
        EXPECT_GT(rows_.recycled, 0);
        // A cell that was created must be either in use or on the free list; a difference here
        // would mean that one got lost or was counted twice.
        EXPECT_EQ(rows_.created, static_cast<int>(n + v->getCellsFreed()->count()));
        // Every row in use sits where its index says.
        for (CCListViewCell* c : each<CCListViewCell>(v->getCellsUsed()))
            EXPECT_EQ(c->getPosition(), v->_offsetFromIndex(c->getIdx()));
        v->removeFromParent();
    }
}

TEST_F(ListViewTest, OffsetYPlacesTheFirstLayoutUnlessTheListIsShort) {
    struct Case {
        unsigned count;
        float offsetY, expected;
    };
    // The start offset is view height minus content height: 200 - 800 = -600 for 20 rows, 200 -
    // 120 = 80 for three and 200 for none. A requested offset counts only when the content is
    // taller than the view.
    const Case cases[] = {{20, -300, -300}, {20, -1, -600}, {3, -300, 80}, {3, -1, 80}, {0, -300, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        rows_ = Rows();
        rows_.count = c.count;
        CCListView* v = view(CCListView::kFillTopDown, c.offsetY);
        EXPECT_EQ(v->getContentOffset().y, c.expected);
        if (c.count == 3) {
            EXPECT_EQ(v->getContentSize().height, 120);
            // Row 0 at the top of the view.
            EXPECT_EQ(v->cellAtIndex(0)->getPosition().y + c.expected + 40, 200);
        }
        v->removeFromParent();
    }
}

TEST_F(ListViewTest, ShortDragKeepsTheHighlightLongDragCancelsTheRowButton) {
    struct Case {
        std::vector<float> moves;
        std::vector<std::string> log;
        bool buttonClicked, scrolled;
    };
    // The press lands at y 180. Moving to 185 and back to 184 stays a tap, so the row is released,
    // reported and the button clicked. Moving down to 160 becomes a scroll: the highlight is taken
    // back and neither the row nor the button reports a tap.
    const Case cases[] = {
        {{185, 184}, {"high 0", "low 0", "touched 0"}, true, false},  // below 7/160 inch
        {{170, 160}, {"high 0", "low 0"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves.front());
        rows_ = Rows();
        CCListView* v = view(CCListView::kFillTopDown);
        picture("b@2x.png", 80, 40);
        int clicks = 0;
        struct Target : Object {
            int* n;
            void click(Object*) { ++*n; }
        };
        Target* target = new Target();
        // The target writes through a pointer to this round's counter, so it must not be called
        // after the round ends.
        target->n = &clicks;
        CCButton* b = CCButton::buttonWithFiles(target, sel(&Target::click), "b@2x.png", nullptr, nullptr, "", 12, false, 0);
        b->setPosition(100, 20);
        // At offset -600 row 0 covers y 160 to 200, which puts the button's position at 100, 180,
        // right where the finger goes down.
        v->cellAtIndex(0)->addChild(b);
        // Only the list hands it touches.
        Director::instance()->getTouchDispatcher()->removeDelegate(b);
        wait(300);
        const float before = v->getContentOffset().y;
        down(100, 180);
        for (float y : c.moves) move(100, y);
        EXPECT_EQ(b->getIsTouched(), !c.scrolled);
        up(100, c.moves.back());
        EXPECT_EQ(rows_.log, c.log);
        EXPECT_EQ(clicks > 0, c.buttonClicked);
        EXPECT_EQ(v->getContentOffset().y != before, c.scrolled);
        v->removeFromParent();
        // Drops the creation reference, after the list holding the button has left the scene.
        target->release();
    }
}

TEST_F(ListViewTest, HorizontalMoveLimitsHoldWhileDraggingAndDecelerating) {
    rows_.count = 10;  // 1000 points wide
    CCListView* v = CCListView::create(&rows_, Size(200, 200), 0);
    v->setDirection(0);
    // The limits confine the container's x to -300..0, although 1000 points of content in a 200
    // point view would otherwise allow -800.
    v->setMoveLimit(0, 300);
    scene_->addChild(v);
    v->reloadData();
    // The highest value starts below the permitted range so that the first sample replaces it.
    float lowest = 0, highest = -1000;
    // Sampled after the steps and not only at the end, so a brief overshoot that springs back is
    // caught too.
    auto track = [&] {
        lowest = std::min(lowest, v->getContainer()->getPositionX());
        highest = std::max(highest, v->getContainer()->getPositionX());
    };
    down(190, 100);
    for (float x = 180; x >= 0; x -= 20) {
        move(x, 100);
        track();
    }
    // A fast throw to the left, then one to the right.
    down(150, 100);
    move(140, 100);
    move(90, 100);
    up(90, 100);
    for (int i = 0; i < 60; ++i) {
        wait(33);
        track();
    }
    EXPECT_GE(lowest, -300);
    down(20, 100);
    move(30, 100);
    move(90, 100);
    up(90, 100);
    for (int i = 0; i < 60; ++i) {
        wait(33);
        track();
    }
    EXPECT_LE(highest, 0);
    EXPECT_GE(lowest, -300);
}

TEST_F(ListViewTest, DragStopTrueStopsAtTheReleasePoint) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        rows_ = Rows();
        rows_.stopOnRelease = stop;
        CCListView* v = view(CCListView::kFillTopDown);
        down(100, 20);
        move(100, 30);
        move(100, 60);
        up(100, 60);
        // The offset right after release is the reference. The list starts at -600 and can run to
        // 0, so a throw that is not stopped has room to move on.
        const float released = v->getContentOffset().y;
        for (int i = 0; i < 30; ++i) wait(33);
        EXPECT_EQ(v->getContentOffset().y == released, stop);
        // The stop request must not linger, or it would affect later drags.
        EXPECT_FALSE(v->getStopScroll());
        v->removeFromParent();
    }
}

TEST_F(ListViewTest, BadIndicesEmptyListsAndNullRowsAreHarmless) {
    rows_.count = 0;
    CCListView* empty = view(CCListView::kFillTopDown);
    EXPECT_TRUE(visible(empty).empty());
    // With no rows the content size is zero in both directions, not the view's own size.
    EXPECT_EQ(empty->getContentSize(), Size());
    empty->updateCellAtIndex(0);
    empty->insertCellAtIndex(0);
    empty->removeCellAtIndex(0);
    tap(100, 100);
    EXPECT_EQ(empty->cellAtIndex(0), nullptr);

    rows_ = Rows();
    rows_.nullRows = true;
    CCListView* nulls = view(CCListView::kFillTopDown);
    EXPECT_TRUE(visible(nulls).empty());
    tap(100, 100);
    // Null rows must not reach the free list, where a later dequeue would hand them out.
    EXPECT_EQ(nulls->dequeueCell(), nullptr);

    rows_ = Rows();
    CCListView* v = view(CCListView::kFillTopDown);
    // Index 20 is one past the last of 20 rows, and kNone is no row at all. Both updates must
    // leave the visible rows as they were.
    v->updateCellAtIndex(20);
    v->updateCellAtIndex(CCListView::kNone);
    v->removeCellAtIndex(15);  // no row in use there
    EXPECT_EQ(visible(v), range(0, 4));
}

TEST_F(ListViewTest, InsertAndRemoveRenumberTheRowsInUse) {
    CCListView* v = view(CCListView::kFillTopDown);
    CCListViewCell* row2 = v->cellAtIndex(2);
    // The data source's count changes before the list is told, because the list asks for it when
    // it works out the new height: 21 * 40 = 840.
    rows_.count = 21;
    v->insertCellAtIndex(1);
    EXPECT_EQ(v->getContentSize().height, 840);
    // The cell object stays and only its number and place change: row 2 becomes 3 when a row is
    // inserted at 1.
    EXPECT_EQ(row2->getIdx(), 3u);
    EXPECT_EQ(v->cellAtIndex(3), row2);
    EXPECT_EQ(row2->getPosition(), v->_offsetFromIndex(3));
    // The five old rows become 0, 2, 3, 4 and 5, and the new row 1 makes six.
    EXPECT_EQ(visible(v).size(), 6u);

    rows_.count = 20;
    v->removeCellAtIndex(1);
    EXPECT_EQ(row2->getIdx(), 2u);
    EXPECT_EQ(v->cellAtIndex(2), row2);
    // Removing row 1 shifts 5 down to 4, so nothing is left at 5.
    EXPECT_EQ(v->cellAtIndex(5), nullptr);
}

TEST_F(ListViewTest, TappedRowGetsTheTint) {
    CCListView* v = view(CCListView::kFillTopDown);
    v->setFillType(1);
    ASSERT_NE(v->getFillLayer(), nullptr);
    // Row 1 covers y 120 to 160 on screen.
    tap(100, 150);  // row 1
    EXPECT_EQ(rows_.log.back(), "touched 1");
    EXPECT_EQ(v->getFillLayer()->getPosition(), v->cellAtIndex(1)->getPosition());
    EXPECT_EQ(v->getFillLayer()->getContentSize(), Size(200, 40));
    EXPECT_EQ(v->getFillLayer()->getOpacity(), 80);
}

TEST_F(ListViewTest, CellNodeAlignment) {
    CCListViewCell* cell = CCListViewCell::create(1);
    cell->setContentSize(Size(101, 41));
    Node* centred = Node::create();
    Node* corner = Node::create();
    // Alignment 1 centres the node in whole points: half of 101 by 41 is 50.5 by 20.5 and becomes
    // 50, 20. Alignment 0 puts it at the cell's origin. A null node is ignored, so two children
    // remain.
    cell->setCellNode(centred, 1);
    cell->setCellNode(corner, 0);
    cell->setCellNode(nullptr, 1);
    EXPECT_EQ(centred->getPosition(), Point(50, 20));
    EXPECT_EQ(corner->getPosition(), Point(0, 0));
    EXPECT_EQ(centred->getTag(), 300);
    EXPECT_EQ(cell->getChildrenCount(), 2u);
    cell->setIdx(4);
    // Reset clears the index, so a recycled cell cannot be mistaken for row 4.
    cell->reset();
    EXPECT_EQ(cell->getIdx(), CCListViewCell::kNoIndex);
}

}  // namespace
}  // namespace kit_test
