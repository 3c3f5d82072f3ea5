/*
 * Checks the placing of items in a single grid, then a scroll layer made of such grids whose
 * buttons come from a delegate. GridData plays the delegate: it answers requests for items and
 * records both the requests and the clicks. The delegate has to be set before initMultiGrid(),
 * which asks for the items and preselects the first button straight away. Touch tests press, move
 * and release at scene coordinates, let the layer settle and then compare clicks, current page and
 * button states.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKit/CCMultiGrid.h"
#include "CCKit/CCMultiGridScrollLayer.h"
#include "CCKit/CCScrollButton.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Pairs a page with an index or tag, for requests as well as clicks. The defaulted comparison lets
// whole lists be compared in order.
struct Click {
    int page, tag;
    bool operator==(const Click&) const = default;
};

// Pages of buttons; missing[page] items at the end of a page are left empty.
class GridData : public CCMultiGridScrollLayerDelegate {
public:
    Node* gridItemForIndex(int page, int index) override {
        // Recorded before the null answer, so asked also lists cells that stay empty.
        asked.push_back({page, index});
        if (index >= perPage(page)) return nullptr;
        return CCScrollButton::buttonWithFiles(nullptr, nullptr, "i@2x.png", "s@2x.png", nullptr);
    }
    void gridItemClicked(CCScrollButton* item, int page, int tag) override {
        // Tags count within a page, so the page is needed as well to tell two buttons apart.
        EXPECT_EQ(item->getTag(), tag);
        clicks.push_back({page, tag});
    }
    // items[page] is the number of buttons on that page, taken from the front. Pages beyond the
    // list are full with 4, as is every page when the list is empty.
    int perPage(int page) const { return page < static_cast<int>(items.size()) ? items[page] : 4; }
    std::vector<int> items;
    std::vector<Click> asked;
    std::vector<Click> clicks;
};

class MultiGridTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        picture("i@2x.png", 80, 60);  // 40 x 30 points
        picture("s@2x.png", 80, 60);
    }
    // 2 x 2 grids on pages of 200 x 100 at (100, 100). Cell centres in the
    // scene: (160, 171.7), (240, 171.7), (160, 128.3), (240, 128.3).
    CCMultiGridScrollLayer* pages(int count, bool withData = true) {
        // Two 40 wide items leave 120 of 200 points, so the three gaps are 40 each and the first
        // centre is 100 + 40 + 20 = 160. Down the page the gaps are 40 / 3, which puts the top row
        // at 200 - 13.3 - 15 = 171.7.
        CCMultiGridScrollLayer* l =
            CCMultiGridScrollLayer::multiGridScrollLayer(Size(200, 100), Point(100, 100), 2, 2, count);
        // Without data the layer joins the scene with no pages, and the test builds them later.
        if (withData) {
            l->setGridDataDelegate(&data_);
            l->initMultiGrid();
        }
        scene_->addChild(l);
        return l;
    }
    void settle() {
        // Time passes in ten steps rather than one, so that a page scroll can run through several
        // updates before the checks.
        for (int i = 0; i < 10; ++i) wait(50);
    }
    std::vector<unsigned> states(CCMultiGridScrollLayer* l, int page) {
        std::vector<unsigned> v;
        // Empty cells are skipped, so a page with three buttons gives three states. In these tests
        // 8 is the selected button and 1 an unselected one; page -1 means the page shown.
        for (int i = 0; i < 4; ++i)
            if (CCScrollButton* b = l->buttonForIndex(i, page)) v.push_back(b->getState());
        return v;
    }
    GridData data_;
};

TEST_F(MultiGridTest, ItemsFillRowsFromTheTopLeftWithEvenGaps) {
    EXPECT_EQ(CCMultiGrid::multiGrid(Size(100, 100), 0, 2), nullptr);
    EXPECT_EQ(CCMultiGrid::multiGrid(Size(100, 100), 2, 0), nullptr);

    // 200 x 100, 2 rows of 3: gaps 20 across and 40/3 down.
    CCMultiGrid* g = CCMultiGrid::multiGrid(Size(200, 100), 2, 3);
    ASSERT_NE(g, nullptr);
    // The cell size stays zero until the first item arrives.
    EXPECT_EQ(g->getItemSize(), Size(0, 0));
    std::vector<Node*> items;
    for (int i = 0; i < 5; ++i) {
        Node* n = Node::create();
        // Only the first item sets the cell size.
        n->setContentSize(i == 0 ? Size(40, 30) : Size(90, 90));
        items.push_back(n);
    }
    // The two calls continue one numbering: items[3] gets tag 3 and opens the second row.
    g->addItems(items[0], items[1], items[2], nullptr);
    g->setCols(0);  // ignored
    g->setRows(-1);
    g->addItems(items[3], items[4], nullptr);
    EXPECT_EQ(g->getItemCount(), 5);
    EXPECT_EQ(g->getCols(), 3);
    EXPECT_EQ(g->getRows(), 2);
    EXPECT_EQ(g->getItemSize(), Size(40, 30));
    // The rows come to 71.7 and 28.3. Across, 200 - 3 x 40 leaves four gaps of 20, so the centres
    // are 40, 100 and 160.
    const float top = 100 - 40.f / 3 - 15, bottom = top - 30 - 40.f / 3;
    const Point expected[] = {{40, top}, {100, top}, {160, top}, {40, bottom}, {100, bottom}};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(items[k]->getParent(), g);
        EXPECT_EQ(items[k]->getTag(), k);
        EXPECT_NEAR(items[k]->getPositionX(), expected[k].x, 1e-3);
        EXPECT_NEAR(items[k]->getPositionY(), expected[k].y, 1e-3);
        // With the anchor in the middle, the positions checked above are item centres.
        EXPECT_EQ(items[k]->getAnchorPoint(), Point(0.5f, 0.5f));
    }
}

TEST_F(MultiGridTest, PagesAreFilledThroughTheDelegateAndTheFirstButtonIsPreselected) {
    EXPECT_EQ(CCMultiGridScrollLayer::multiGridScrollLayer(Size(200, 100), Point(), 0, 2, 1), nullptr);
    EXPECT_EQ(CCMultiGridScrollLayer::multiGridScrollLayer(Size(200, 100), Point(), 2, 0, 1), nullptr);
    EXPECT_EQ(CCMultiGridScrollLayer::multiGridScrollLayer(Size(200, 100), Point(), 2, 2, 0), nullptr);

    // Set before pages(), which asks for the items at once.
    data_.items = {4, 3};
    CCMultiGridScrollLayer* l = pages(2);
    EXPECT_EQ(l->getTotalScreens(), 2u);
    EXPECT_EQ(l->getContentSize(), Size(200, 100));
    EXPECT_EQ(l->getPosition(), Point(100, 100));
    // All eight cells are asked for, page by page, including (1, 3), which the delegate leaves
    // empty.
    EXPECT_EQ(data_.asked,
              (std::vector<Click>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    // Preselection is reported like a click, and for page 0 alone. Page 1 has no selected button.
    EXPECT_EQ(data_.clicks, (std::vector<Click>{{0, 0}}));
    EXPECT_EQ(states(l, -1), (std::vector<unsigned>{8, 1, 1, 1}));
    EXPECT_EQ(states(l, 1), (std::vector<unsigned>{1, 1, 1}));

    struct Case {
        int index, page;
        bool found;
    };
    // {3, 1} is the empty cell, {0, 2} lies past the last page, -2 is no page although -1 stands
    // for the current one, and index 4 is past the four cells.
    const Case cases[] = {{0, -1, true}, {3, 0, true},   {2, 1, true}, {3, 1, false},
                          {0, 2, false}, {0, -2, false}, {4, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " on " + std::to_string(c.page));
        CCScrollButton* b = l->buttonForIndex(c.index, c.page);
        EXPECT_EQ(b != nullptr, c.found);
        if (b) {
            EXPECT_EQ(b->getTag(), c.index);
        }
    }

    // One more page, filled as page 2.
    data_.asked.clear();
    // On a layer that is already built the page is filled at once, and the pages before it are not
    // asked again.
    l->AddGridPage();
    settle();
    EXPECT_EQ(l->getTotalScreens(), 3u);
    EXPECT_EQ(data_.asked, (std::vector<Click>{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_NE(l->buttonForIndex(3, 2), nullptr);
}

TEST_F(MultiGridTest, TapsSelectAndReportButtonsDragsTurnPages) {
    // Steps run in order on one layer and each starts from the state the last one left. Tapping
    // the selected item again tests something only because the step before selected it.
    struct Step {
        const char* what;
        std::vector<Point> path;  // press, moves, release at the last point
        std::vector<Click> clicks;
        unsigned page;
        std::vector<unsigned> states;  // of the page shown
    };
    struct Case {
        const char* what;
        bool repeat;
        std::vector<Step> steps;
    };
    // The gap tap at x 200 lies between the columns, which cover 140 to 180 and 220 to 260. A move
    // of 2 points is enough to drop the click without turning the page, while 85 points to the
    // left turns it. The repeating layer reports the first item even though it was preselected.
    const Case cases[] = {
        {"single clicks",
         false,
         {
             {"tap on the second item", {{240, 172}}, {{0, 1}}, 0, {1, 8, 1, 1}},
             {"tap on the selected item again", {{240, 172}}, {}, 0, {1, 8, 1, 1}},
             {"tap in a gap", {{200, 150}}, {}, 0, {1, 8, 1, 1}},
             {"tap that moves a little", {{160, 128}, {162, 128}}, {}, 0, {1, 8, 1, 1}},
             {"drag to the next page", {{250, 150}, {225, 150}, {165, 150}}, {}, 1, {1, 1, 1, 1}},
             {"tap on the third item of page 1", {{160, 128}}, {{1, 2}}, 1, {1, 1, 8, 1}},
         }},
        {"repeated clicks",
         true,
         {
             {"tap on the first item", {{160, 172}}, {{0, 0}}, 0, {8, 1, 1, 1}},
             {"and again", {{160, 172}}, {{0, 0}}, 0, {8, 1, 1, 1}},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCMultiGridScrollLayer* l = pages(2);
        l->setRepeatClicked(c.repeat);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.what);
            // Also discards the report made by preselection while the layer was built.
            data_.clicks.clear();
            // A path of one point is a plain tap: press and release at the same place.
            down(s.path[0].x, s.path[0].y);
            for (size_t i = 1; i < s.path.size(); ++i) move(s.path[i].x, s.path[i].y);
            up(s.path.back().x, s.path.back().y);
            settle();
            EXPECT_EQ(data_.clicks, s.clicks);
            EXPECT_EQ(l->getCurrentScreen(), s.page);
            EXPECT_EQ(states(l, -1), s.states);
        }
        // Both layers would cover the same area, so the first leaves before the second is touched.
        l->removeFromParent();
    }
}

TEST_F(MultiGridTest, WithoutDataThereAreNoPagesUntilTheDelegateBuildsThem) {
    CCMultiGridScrollLayer* l = pages(1, false);
    EXPECT_EQ(l->getTotalScreens(), 0u);
    EXPECT_EQ(l->buttonForIndex(0), nullptr);
    // With no pages, this call, the tap and the drag must all pass without effect. The tap after
    // the build still finds the second item of page 0, so the drag has left no offset behind.
    l->setPageDefaultSelected();
    l->AddGridPage();  // counted, built with the others
    tap(160, 172);
    down(250, 150);
    move(225, 150);
    move(165, 150);
    up(165, 150);
    settle();

    l->setGridDataDelegate(&data_);
    l->initMultiGrid();
    // One page asked for at creation plus the one added before the build.
    EXPECT_EQ(l->getTotalScreens(), 2u);
    EXPECT_EQ(data_.clicks, (std::vector<Click>{{0, 0}}));
    tap(240, 172);
    EXPECT_EQ(data_.clicks, (std::vector<Click>{{0, 0}, {0, 1}}));
}

TEST_F(MultiGridTest, RebuildingOnALaterPageStartsAgainAtHome) {
    CCMultiGridScrollLayer* l = pages(2);
    down(250, 150);
    move(225, 150);
    move(165, 150);
    up(165, 150);
    settle();
    ASSERT_EQ(l->getCurrentScreen(), 1u);
    // Turning one page moved the layer left by the page width: 100 - 200 = -100.
    ASSERT_EQ(l->getPosition(), Point(-100, 100));

    data_.clicks.clear();
    data_.items = {2, 4};
    l->initMultiGrid();
    EXPECT_EQ(l->getCurrentScreen(), 0u);
    EXPECT_EQ(l->getPosition(), Point(100, 100));
    EXPECT_EQ(l->getTotalScreens(), 2u);
    // The old pages are gone, since keeping them would give four children.
    EXPECT_EQ(l->getChildrenCount(), 2u);
    EXPECT_EQ(states(l, -1), (std::vector<unsigned>{8, 1}));
    EXPECT_EQ(data_.clicks, (std::vector<Click>{{0, 0}}));
    // Finds the second button at its usual place, so touch positions agree with the layer's return
    // to the first page.
    tap(240, 172);
    EXPECT_EQ(data_.clicks, (std::vector<Click>{{0, 0}, {0, 1}}));
}

}  // namespace
}  // namespace kit_test
