// The battle reports tab: paging by pulling past either end, replays and
// marking an opponent as an enemy.
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/FriendModel/BattlefieldLayer.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/data/StaticData.h"
#include "net/UrlCoding.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// The tests pull the report list past its ends and compare the pages asked for with the reports
// stored, then press the buttons in its rows. Requests are read through newRequests(), which hands
// over what came since its last call, so a test calls it or pages() once to drop the opening
// traffic before the step it measures. Rows have cells only while they are in view, so shown()
// scrolls to a row before its button is looked up.
class BattlefieldTest : public SocialSceneTest {
protected:
    BattlefieldLayer* open() {
        window_ = openFriendWindow(FriendModel::kTabReports);
        return window_->getBattlefieldLayer();
    }
    // The pages asked for since the last call.
    std::vector<int> pages() {
        std::vector<int> out;
        // Reading drains the log for all request ids, not just 2012, so a call whose result is
        // ignored serves to forget what was sent before.
        for (const std::string& r : newRequests())
            if (itemOf(r, "ActionID") == "2012") out.push_back(std::atoi(itemOf(r, "PageIndex").c_str()));
        return out;
    }
    // Past the last row (up) or the first (down), from the end in view.
    void pullUp(BattlefieldLayer* l, float by) {
        // Content is placed from its bottom edge: offset 0 shows the last rows, and
        // minContainerOffset(), the lowest offset, shows the first.
        l->getListView()->setContentOffset(Point(0, 0), false);
        pull(240, 40, by);
    }
    void pullDown(BattlefieldLayer* l, float by) {
        l->getListView()->setContentOffset(l->getListView()->minContainerOffset(), false);
        pull(240, 250, -by);
    }
    static CCButton* captioned(CCListViewCell* cell, const std::string& key) {
        // Accepting a null cell lets calls nest as captioned(shown(l, row), key); the caller then
        // has just one pointer to check.
        if (!cell) return nullptr;
        for (Node* child : each<Node>(cell->getChildren())) {
            auto* b = dynamic_cast<CCButton*>(child);
            // Buttons are told apart by their translated caption, so the same button is found
            // under another key once its state has changed, as ADD_ENEMY turns into YET_ENEMY.
            if (b && (captionOf(b) == CCLocalizedString(key.c_str()))) return b;
        }
        return nullptr;
    }
    CCListViewCell* shown(BattlefieldLayer* l, unsigned row) {
        CCListView* list = l->getListView();
        if (!list->cellAtIndex(row)) {
            // Row 0 sits at the lowest offset, and each further row raises it by one row height,
            // which puts the wanted row at the top of the view. Near the end the sum would rise
            // above 0 and leave a gap under the last row, so it is capped there.
            const float y =
                list->minContainerOffset().y + static_cast<float>(row) * BattlefieldLayer::kRowHeight;
            list->setContentOffset(Point(0, std::min(0.0f, y)), false);
            // The list needs a moment to make cells for the new position before the second lookup.
            elapse(20);
        }
        return list->cellAtIndex(row);
    }
    FriendModel* window_ = nullptr;
};

TEST_F(BattlefieldTest, PagesOfNineUntilEveryReportIsIn) {
    // 22 reports arrive as 9 + 9 + 4 and 20 as 9 + 9 + 2. Pulls one and two therefore ask for
    // pages 1 and 2, and the third finds everything in and sends nothing.
    const struct {
        size_t total;
        std::vector<size_t> stored;  // after the first show and each pull past the end
    } cases[] = {{22, {9, 18, 22, 22}}, {20, {9, 18, 20, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        reloadSocial([&](nlohmann::json& doc) {
            // Keeps the first reports up to the total. The document must hold at least 22, since
            // begin() plus the total may not pass end().
            doc["reports"].erase(doc["reports"].begin() + static_cast<long>(c.total), doc["reports"].end());
        });
        BattlefieldLayer* l = open();
        EXPECT_EQ(pages(), (std::vector<int>{0}));
        EXPECT_EQ(l->getReports().size(), c.stored[0]);
        for (size_t step = 1; step < c.stored.size(); ++step) {
            pullUp(l, 101);
            EXPECT_EQ(l->getReports().size(), c.stored[step]) << step;
            if (step < 3) {
                EXPECT_EQ(pages(), (std::vector<int>{static_cast<int>(step)}));
            } else {
                EXPECT_TRUE(pages().empty());  // all in: the list only scrolls
            }
        }
        // Both ends are checked to show that pages are appended in order: with 22 reports the last
        // is number 21, counted from 0.
        EXPECT_EQ(l->getReports().front().text5, devserver::SocialWorld::reportGuid(0));
        EXPECT_EQ(l->getReports().back().text5,
                  devserver::SocialWorld::reportGuid(static_cast<int>(c.total) - 1));
        window_->closeModalLayer(true, true);
        settle();
    }
}

TEST_F(BattlefieldTest, PullingDownMoreThanAHundredPointsStartsAgain) {
    BattlefieldLayer* l = open();
    pages();
    // The limit itself does not count: 100 points send nothing, and 101 ask for page 0 again.
    const struct {
        float by;
        std::vector<int> sent;
    } pulls[] = {{100, {}}, {101, {0}}, {40, {}}};
    for (const auto& p : pulls) {
        SCOPED_TRACE(p.by);
        // With two pages stored a restart is visible in the size, which falls from 18 to 9; with
        // one page it would stay at 9 either way.
        pullUp(l, 101);  // a second page first
        ASSERT_EQ(l->getReports().size(), 18u);
        pages();
        pullDown(l, p.by);
        EXPECT_EQ(pages(), p.sent);
        EXPECT_EQ(l->getReports().size(), p.sent.empty() ? 18u : 9u);
        if (!p.sent.empty()) {
            // Back at the first row.
            EXPECT_FLOAT_EQ(l->getListView()->getContentOffset().y, l->getListView()->minContainerOffset().y);
        }
        // A pull that was too short leaves both pages in. Without this reset the next round's pull
        // up would load a third page and its check for 18 would fail.
        if (l->getReports().size() == 18u) {  // back to one page for the next pull
            pullDown(l, 101);
            pages();
        }
    }
}

TEST_F(BattlefieldTest, ReplaysComeBackUnchangedAndKindTwoDoesNotPlay) {
    BattlefieldLayer* l = open();
    pages();
    // Report 5 (row 4) is of kind 2: its button does nothing.
    ASSERT_EQ(l->getReports()[4].short1, 2);
    tapNode(captioned(shown(l, 4), "REPORT_LETTER"));
    EXPECT_TRUE(newRequests().empty());

    CCButton* replay = captioned(shown(l, 3), "REPORT_LETTER");
    // Taken after shown() may have scrolled, so that a difference later can come only from the
    // replay and the way back.
    const float offset = l->getListView()->getContentOffset().y;
    const auto before = l->getReports();
    // Set to another value first, so that the 3 found afterwards is known to come from the tap.
    StaticData::instance()->battleType = 1;
    tapNode(replay);
    // Rows count from 0 and these guids from 1, so row 3 asks for report-4.
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=3010&Guid=" + urlEncode("report-4")}));
    EXPECT_EQ(StaticData::instance()->battleType, 3);
    Scene* scene = SceneControl::instance()->getCCScene();
    ASSERT_NE(scene->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    SceneControl::instance()->changeLayer(2);
    settle();
    EXPECT_EQ(scene->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(l->isVisible());
    EXPECT_EQ(l->getReports().size(), before.size());
    EXPECT_FLOAT_EQ(l->getListView()->getContentOffset().y, offset);
    // Silence here means that the reports were kept through the battle and not fetched again.
    EXPECT_TRUE(newRequests().empty());
}

TEST_F(BattlefieldTest, AnOpponentMarkedAsEnemyIsMarkedInEveryReport) {
    BattlefieldLayer* l = open();
    pullUp(l, 101);  // the third report of Tarn Hale is on the second page
    ASSERT_EQ(l->getReports().size(), 18u);
    std::vector<size_t> tarn;
    // int1 is the opponent's id. The rows are collected before the tap because one opponent can
    // stand in several reports, here 0, 3 and 11.
    for (size_t i = 0; i < l->getReports().size(); ++i)
        if (l->getReports()[i].int1 == 611) tarn.push_back(i);
    ASSERT_EQ(tarn, (std::vector<size_t>{0, 3, 11}));
    for (size_t i : tarn) EXPECT_EQ(l->getReports()[i].byte2, 0);
    newRequests();
    tapNode(captioned(shown(l, 0), "ADD_ENEMY"));
    // One request is all that is sent: the rows held are marked in place, including the one on the
    // second page, without loading a page again.
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2003&DefUserId=611&OpType=6"}));
    EXPECT_NE(takeToast().find("Tarn Hale is now your enemy."), std::string::npos);
    for (size_t i = 0; i < l->getReports().size(); ++i)
        EXPECT_EQ(l->getReports()[i].byte2 == 1,
                  l->getReports()[i].int1 == 611 || l->getReports()[i].int1 == 609 ||
                      l->getReports()[i].int1 == 610 || l->getReports()[i].int1 == 615)
            << i;
    for (size_t i : tarn) {
        SCOPED_TRACE(i);
        CCButton* yet = captioned(shown(l, static_cast<unsigned>(i)), "YET_ENEMY");
        ASSERT_NE(yet, nullptr);
        EXPECT_EQ(yet->getState(), CCButton::kStateDisabled);
    }
    // Marking a known enemy again is refused and changes nothing.
    CCButton* again = captioned(shown(l, 0), "YET_ENEMY");
    // The button is disabled by now, so the callback is called directly to bring the second
    // request about.
    l->addEnemyCallBack(again);
    settle();
    EXPECT_NE(takeToast().find("Tarn Hale is your enemy already."), std::string::npos);
    EXPECT_EQ(l->getReports().size(), 18u);
}

TEST_F(BattlefieldTest, NoReportsSaysSo) {
    wire::WireWriter none;
    none.i16(0).i16(0).i16(9).i16(0).i16(0);
    // Scripted before open(), because the tab asks for its first page as it is shown.
    server_.script(2012, devserver::Reply{200, wire::replyBody(2012, none.bytes())});
    BattlefieldLayer* l = open();
    ASSERT_NE(l->getEmptyLabel(), nullptr);
    EXPECT_EQ(l->getEmptyLabel()->getString(), CCLocalizedString("DESC_OF_NO_BATTLE_FIELD"));
    EXPECT_EQ(l->getReports().size(), 0u);
}

}  // namespace
}  // namespace social_test
