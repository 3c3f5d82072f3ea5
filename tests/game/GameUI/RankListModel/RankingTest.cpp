// The rankings: ten places a page from one reply of up to 100, the bounds of
// the page buttons, the top three's shades and the championship's points.
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/RankListModel/RankListLayer.h"
#include "game/GameUI/RankListModel/RankListModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/data/RankData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// Drives the ranking window through its own handlers and reads the result back from its labels and
// list cells. A test calls open() first, which builds the window, selects tab 0 and stores
// window_; showTab() uses that pointer without a check. Requests go to the test server, whose
// answers are its own, scripted with a WireWriter body, or pushed without being asked for. The
// same RankListLayer pointer stays in use after a tab switch, so its page count and labels can
// carry over from one ranking to the next.
class RankingTest : public SocialSceneTest {
protected:
    RankListLayer* open() {
        auto* w = new RankListModel();
        EXPECT_TRUE(w->init());
        w->setTabIndex(0, Point(), 0, false);
        settle();
        window_ = w;
        return dynamic_cast<RankListLayer*>(w->tabLayer(0));
    }
    void showTab(int tab) {
        window_->setTabIndex(tab, Point(), 0, false);
        settle();
    }
    // Reading the requests also uses them up: each call reports just those sent since the last
    // one. That is why a tab switch is expected to show a single type, without the two from
    // open().
    std::vector<std::string> types() {
        std::vector<std::string> out;
        for (const std::string& r : newRequests())
            if (itemOf(r, "ActionID") == "6005") out.push_back(itemOf(r, "RankingType"));
        return out;
    }
    static std::string pageLabel(RankListLayer* l) {
        auto* label = dynamic_cast<LabelTTF*>(l->part(RankListLayer::kKeyPage));
        return label ? label->getString() : "";
    }
    // The row counts within the page shown, so row 0 on page two is place 11. The result is null
    // when the row does not exist or the tag is not a label.
    static LabelTTF* cellLabel(RankListLayer* l, unsigned row, int tag) {
        CCListViewCell* cell = l->getList()->getCellAtIndex(row);
        return cell ? dynamic_cast<LabelTTF*>(cell->getChildByTag(tag)) : nullptr;
    }
    // Calls the layer's handler directly instead of sending touches, so many presses can follow
    // one another without time passing.
    void press(RankListLayer* l, int tag, int times = 1) {
        for (int i = 0; i < times; ++i) l->btnCallBack(l->getChildByTag(tag));
    }
    RankListModel* window_ = nullptr;
};

TEST_F(RankingTest, PagesOfTenWithinTheirBounds) {
    RankListLayer* l = open();
    EXPECT_EQ(types(), (std::vector<std::string>{"1", "1"}));  // entering, then the tab
    const struct {
        int tab;
        std::string type;
        int pages;
        // The tab number is not the type sent: tab 1 asks for "5" and tab 2 for "3". Three pages
        // with 3 rows on the last mean 23 places, 2 * 10 + 3.
        unsigned lastRows;
    } cases[] = {{0, "1", 10, 10}, {2, "3", 3, 3}, {1, "5", 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Tab 0 is already open and its requests were read above, so switching to it again would
        // upset the count.
        if (c.tab != 0) {
            showTab(c.tab);
            EXPECT_EQ(types(), (std::vector<std::string>{c.type}));
        }
        EXPECT_EQ(l->getPageCount(), c.pages);
        EXPECT_EQ(l->getCurPage(), 0);
        EXPECT_EQ(pageLabel(l), "1/" + std::to_string(c.pages));
        EXPECT_EQ(l->getList()->getCellCount(), 10u);
        // Previous on the first page changes nothing, the rows stay.
        press(l, RankListLayer::kTagPrevious);
        EXPECT_EQ(l->getCurPage(), 0);
        EXPECT_EQ(l->getList()->getCellCount(), 10u);
        press(l, RankListLayer::kTagNext, c.pages - 1);
        EXPECT_EQ(l->getCurPage(), c.pages - 1);
        EXPECT_EQ(pageLabel(l), std::to_string(c.pages) + "/" + std::to_string(c.pages));
        EXPECT_EQ(l->getList()->getCellCount(), c.lastRows);
        press(l, RankListLayer::kTagNext);
        EXPECT_EQ(l->getCurPage(), c.pages - 1);
        EXPECT_EQ(l->getList()->getCellCount(), c.lastRows);
        // Places run on across pages: the last of ten pages starts at 9 * 10 + 1 = 91, the last of
        // three at 21.
        EXPECT_EQ(cellLabel(l, 0, RankListLayer::kTagPlace)->getString(), std::to_string((c.pages - 1) * 10 + 1));
        EXPECT_TRUE(newRequests().empty());  // paging asks nothing
    }
}

TEST_F(RankingTest, TheTopThreeInFallingRedsAndTheFirstLarger) {
    RankListLayer* l = open();
    const struct {
        unsigned row;
        ccColor3B colour;
        float size;
    } rows[] = {{0, {255, 0, 0}, 14}, {1, {225, 0, 0}, 12}, {2, {195, 0, 0}, 12}, {3, {0, 0, 0}, 12}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        LabelTTF* name = cellLabel(l, r.row, RankListLayer::kTagName);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getColor(), r.colour);
        EXPECT_EQ(name->getFontSize(), r.size);
    }
    press(l, RankListLayer::kTagNext);
    // Row 0 of page two is black, which shows that the shade follows the place and not the row.
    EXPECT_EQ(cellLabel(l, 0, RankListLayer::kTagName)->getColor(), (ccColor3B{0, 0, 0}));
    auto* own = dynamic_cast<LabelTTF*>(l->part(RankListLayer::kKeyOwnRank));
    EXPECT_EQ(own->getString(), "My rank: 37");
    EXPECT_EQ(cellLabel(l, 0, RankListLayer::kTagValue)->getString(), std::to_string(RankData::instance()->rows[10].int3));
}

TEST_F(RankingTest, TheChampionshipCountsPointsAndAnEmptyListKeepsThePageLabel) {
    RankListLayer* l = open();
    auto* fourth = dynamic_cast<CCLabelExtShadow*>(l->getChildByTag(RankListLayer::kTagHeadings)->getChildByTag(4));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->getString(), CCLocalizedString("FIGHT_STRENGTH"));
    // A championship ranking of 12, then one of none.
    wire::WireWriter w;
    w.wstr("3").i32(0).i16(0).i16(0).i16(0).i16(0).i16(12);
    // The second number runs from 700 down to 689 while the third stays at 99, so the "700"
    // expected below proves which of the two a championship row shows.
    for (int i = 0; i < 12; ++i) w.i32(i + 1).i32(700 - i).i32(99).i32(0).i16(0).wstr("P").wstr("").i16(9).i8(0).i16(0).recordEnd();
    w.wstr("05:00");
    server_.script(6005, devserver::Reply{200, wire::replyBody(6005, w.bytes())});
    l->setRankType(kRankChampionship);
    l->sendAction6005();
    settle();
    EXPECT_EQ(fourth->getString(), CCLocalizedString("POINT"));
    EXPECT_EQ(cellLabel(l, 0, RankListLayer::kTagValue)->getString(), "700");
    EXPECT_EQ(pageLabel(l), "1/2");
    clearServer();
    showTab(3);
    EXPECT_EQ(l->getRankType(), kRankChampionship);
    EXPECT_EQ(l->getList()->getCellCount(), 0u);
    // Twelve places gave "1/2"; the empty ranking leaves that text standing although no row is
    // left, and the presses that follow must not bring rows back.
    EXPECT_EQ(pageLabel(l), "1/2");
    press(l, RankListLayer::kTagNext);
    press(l, RankListLayer::kTagPrevious);
    EXPECT_EQ(l->getList()->getCellCount(), 0u);
}

TEST_F(RankingTest, AHiddenWindowStillTakesItsRankingAndACutOneReadsEmpty) {
    RankListLayer* l = open();
    window_->setVisible(false);
    wire::WireWriter w;
    w.wstr("1").i32(0).i16(0).i16(0).i16(0).i16(0).i16(1);
    w.i32(1).i32(0).i32(5).i32(0).i16(0).wstr("Solo").wstr("").i16(3).i8(0).i16(0).recordEnd();
    w.wstr("");
    push(6005, w.bytes());
    EXPECT_EQ(l->getPageCount(), 1);
    EXPECT_EQ(cellLabel(l, 0, RankListLayer::kTagName)->getString(), "Solo");
    window_->setVisible(true);
    wire::WireWriter cut;
    // The header promises 90 records but the body ends after one number. The list may hold one row
    // or none, but never rows for the promised count.
    cut.wstr("1").i32(0).i16(0).i16(0).i16(0).i16(0).i16(90).i32(1);
    push(6005, cut.bytes());
    EXPECT_LE(l->getList()->getCellCount(), 1u);
}

}  // namespace
}  // namespace social_test
