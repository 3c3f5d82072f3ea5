// The quick-pass and achievement tabs: claims of finished tasks with the task
// taken at the press, the selection kept over reloads; achievements claimed
// only when reached, rows rebuilt after a claim, the reward icons.
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "game/GameUI/TaskModel/AchieveIdLayer.h"
#include "game/GameUI/TaskModel/QuickPassLayer.h"
#include "game/GameUI/TaskModel/TaskModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/QuickTaskData.h"
#include "game/data/RmsAchieveData.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

class PassesAndAchievementsTest : public SocialSceneTest {
protected:
    void SetUp() override {
        SocialSceneTest::SetUp();
        const std::string body = world_.tableBody(7073);
        ByteArray b(static_cast<unsigned>(body.size()) + 1);
        b.copy(body.data(), static_cast<int>(body.size()));
        ASSERT_TRUE(CCRmsActionHelper::doAction(7073, &b));
    }
    void TearDown() override {
        RmsAchieveData::freeInstance();
        SocialSceneTest::TearDown();
    }
    template <class Tab>
    Tab* open(int tab) {
        auto* w = new TaskModel();
        EXPECT_TRUE(w->init());
        w->setTabIndex(tab, Point(), 0, false);
        settle();
        window_ = w;
        return dynamic_cast<Tab*>(w->tabLayer(tab));
    }
    static void touchRow(QuickPassLayer* l, unsigned row) { l->tableCellTouched(l->getList()->getCellAtIndex(row)); }
    static CCButton* claim(QuickPassLayer* l) {
        return dynamic_cast<CCButton*>(l->getRightPanel()->getChildByTag(QuickPassLayer::kTagClaim));
    }
    TaskModel* window_ = nullptr;
};

TEST_F(PassesAndAchievementsTest, AClaimTakesTheTaskOfThePressAndKeepsTheSelection) {
    auto* l = open<QuickPassLayer>(1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1018"}));
    ASSERT_EQ(l->getList()->getCellCount(), 5u);
    // Row 0 is claimed: the "done" picture. Row 3 is in progress: a disabled claim.
    EXPECT_NE(l->getRightPanel()->getChildByTag(QuickPassLayer::kTagDone), nullptr);
    EXPECT_EQ(claim(l), nullptr);
    touchRow(l, 3);
    ASSERT_NE(claim(l), nullptr);
    EXPECT_TRUE(claim(l)->isDisabled());
    touchRow(l, 1);
    CCButton* button = claim(l);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isDisabled());
    l->btnCallBack(button);
    EXPECT_TRUE(button->isDisabled());
    l->btnCallBack(button);  // a second press does nothing
    // Another finished row touched during the effect does not change the claim.
    touchRow(l, 2);
    EXPECT_EQ(l->getSelectedIndex(), 2);
    elapse(250);
    settle();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1019&TaskID=p2", "ActionID=1018"}));
    EXPECT_EQ(QuickTaskData::instance()->tasks[1].short1, 4);
    EXPECT_EQ(QuickTaskData::instance()->tasks[2].short1, 2);
    EXPECT_EQ(l->getSelectedIndex(), 2);  // kept over the reload
    ASSERT_NE(claim(l), nullptr);
    EXPECT_FALSE(claim(l)->isDisabled());
    // A refused claim shows the server's message; the button stays disabled.
    wire::WireWriter no;
    no.u8(1).wstr("Not yet.");
    server_.script(1019, devserver::Reply{200, wire::replyBody(1019, no.bytes())});
    button = claim(l);
    l->btnCallBack(button);
    elapse(250);
    settle();
    EXPECT_NE(takeToast().find("Not yet."), std::string::npos);
    EXPECT_TRUE(button->isDisabled());
}

TEST_F(PassesAndAchievementsTest, AnEmptyPassListShowsNothing) {
    wire::WireWriter none;
    none.i16(0);
    server_.script(1018, devserver::Reply{200, wire::replyBody(1018, none.bytes())});
    auto* l = open<QuickPassLayer>(1);
    EXPECT_EQ(l->getList()->getCellCount(), 0u);
    EXPECT_EQ(l->getRightPanel()->getChildrenCount(), 0u);
}

TEST_F(PassesAndAchievementsTest, OnlyReachedAchievementsClaimAndRowsAreRebuilt) {
    auto* l = open<AchieveIdLayer>(2);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1775"}));
    ASSERT_EQ(l->getAchieves().size(), 4u);
    CCListView* list = l->getListView();
    // Without a definition (id 9) there is no row.
    EXPECT_EQ(l->tableCellAtIndex(list, 3), nullptr);
    CCListViewCell* reached = l->tableCellAtIndex(list, 0);
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(l->tableCellAtIndex(list, 0), reached);  // built once
    for (unsigned row : {1u, 2u}) {
        l->tableCellTouched(list, l->tableCellAtIndex(list, row));
        settle();
        EXPECT_TRUE(newRequests().empty()) << row;
    }
    l->tableCellTouched(list, reached);
    settle();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"AchieveId=1&AchieveType=1&ActionID=1776", "ActionID=1775"}));
    EXPECT_TRUE(takeToast().empty());  // an empty message: no toast
    EXPECT_EQ(l->getAchieves()[0].byte1, 2);
    EXPECT_NE(l->tableCellAtIndex(list, 0), reached);  // rebuilt
    // A refused claim shows its message and changes no row.
    l->tableCellTouched(list, l->tableCellAtIndex(list, 0));
    settle();
    EXPECT_TRUE(newRequests().empty());
    wire::WireWriter no;
    no.u8(1).wstr("Too late.").i32(0);
    push(1776, no.bytes());
    EXPECT_NE(takeToast().find("Too late."), std::string::npos);
    EXPECT_EQ(l->getAchieves().size(), 4u);
}

TEST_F(PassesAndAchievementsTest, RewardIcons) {
    EXPECT_STREQ(AchieveIdLayer::rewardIcon(1), "9102");
    EXPECT_STREQ(AchieveIdLayer::rewardIcon(2), "9101");
    EXPECT_STREQ(AchieveIdLayer::rewardIcon(103), "601011071");
    EXPECT_STREQ(AchieveIdLayer::rewardIcon(0), "601011071");
}

}  // namespace
}  // namespace social_test
