// The message and task screens drawn on a real GLES2 context with the
// placeholder pictures, written to screenshots/ in the build tree and checked
// at a few pixels against the placeholders' colours.
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "game/GameUI/ChatModel/ChatLayer.h"
#include "game/GameUI/ChatModel/ChatModel.h"
#include "game/GameUI/EmailModel/EmailLayer.h"
#include "game/GameUI/EmailModel/EmailModel.h"
#include "game/GameUI/LeaveMsgLayer/LeaveMsgLayer.h"
#include "game/GameUI/PlayerSwordLayer/PlayerSwordLayer.h"
#include "game/GameUI/RankListModel/RankListLayer.h"
#include "game/GameUI/RankListModel/RankListModel.h"
#include "game/GameUI/TaskModel/ActiveTasksLayer.h"
#include "game/GameUI/TaskModel/TaskModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/MessageBoardList.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RmsSwordData.h"
#include "net/ByteArray.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace social_test {
namespace {

::testing::AssertionResult near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
    // Every colour check in this file passes through here, so the tolerance of 6 is set in one
    // place; changing it loosens or tightens all of them at once.
    return nearColour(got, want, 6);
}

class MessageScreensShotTest : public SocialSceneTest {
protected:
    void SetUp() override {
        SocialSceneTest::SetUp();
        // A skip raised in SetUp keeps the test body from running, so without a context both tests
        // are reported as skipped and write no pictures.
        if (!startGL()) GTEST_SKIP() << "no offscreen GLES2 context";
    }
    // Builds a tabbed window the way both tests need it: init(), then the tab, then settle(), so
    // that the tab's layer can be fetched and drawn on return. A failed init() is recorded but
    // does not stop the test. Closing the window is left to the caller.
    template <class W>
    W* openWindow(int tab) {
        auto* w = new W();
        EXPECT_TRUE(w->init());
        w->setTabIndex(tab, Point(), 0, false);
        settle();
        return w;
    }
};

TEST_F(MessageScreensShotTest, BoardChatAndMail) {
    auto* board = new LeaveMsgLayer();
    board->setPlayerUsername("Tomas Reed");
    board->setPlayerUserID(602);
    board->setPlayerUserQuhao(1);
    ASSERT_TRUE(board->init());
    settle();
    CCListView* list = board->getBoard()->getListView();
    screenshot("board");
    // The newest row is the player's bubble, the one above the friend's.
    Node* mine = list->cellAtIndex(8)->getChildByTag(MessageBoardList::kTagBubble);
    Node* theirs = list->cellAtIndex(7)->getChildByTag(MessageBoardList::kTagBubble);
    // The same spot is read in both bubbles, so a swap of the two sides' pictures fails both
    // checks.
    EXPECT_TRUE(near(pixel(mine, 170, 8), colourOf("23202")));
    EXPECT_TRUE(near(pixel(theirs, 170, 8), colourOf("23201")));
    // Each window is closed and settled before the next one opens, so that a screenshot shows the
    // window it is named after.
    board->closeModalLayer(true, true);
    settle();

    auto* chat = openWindow<ChatModel>(0);
    auto* chatLayer = dynamic_cast<ChatLayer*>(chat->tabLayer(0));
    ASSERT_NE(chatLayer, nullptr);
    screenshot("chat");
    Node* row = chatLayer->getListView()->cellAtIndex(8)->getChildByTag(ChatLayer::kTagBackground);
    // The x is counted back from the right edge, so the sample follows the row's width.
    EXPECT_TRUE(near(pixel(row, row->getContentSize().width - 20, 6), colourOf("3005")));
    chat->closeModalLayer(true, true);
    settle();

    auto* mail = openWindow<EmailModel>(0);
    auto* mailLayer = dynamic_cast<EmailLayer*>(mail->tabLayer(0));
    ASSERT_NE(mailLayer, nullptr);
    screenshot("mail");
    Node* mark = mailLayer->getListView()->cellAtIndex(0)->getChildByTag(EmailLayer::kTagStatus);
    EXPECT_TRUE(near(pixel(mark, mark->getContentSize().width - 4, 4), colourOf("28211")));
}

TEST_F(MessageScreensShotTest, RankingsSwordPanelAndTasks) {
    auto* ranks = openWindow<RankListModel>(0);
    auto* rankLayer = dynamic_cast<RankListLayer*>(ranks->tabLayer(0));
    ASSERT_NE(rankLayer, nullptr);
    screenshot("rankings");
    Node* next = rankLayer->getChildByTag(RankListLayer::kTagNext);
    ASSERT_NE(next, nullptr);
    // pixel() is called here with plain coordinates instead of a node. getPosition() is relative
    // to the parent, so the parent does the conversion to world space.
    const Point centre = next->getParent()->convertToWorldSpace(next->getPosition());
    EXPECT_TRUE(near(pixel(centre.x + 8, centre.y - 6), colourOf("1372")));
    ranks->closeModalLayer(true, true);
    settle();

    const std::string body = world_.tableBody(7069);
    // One byte longer than the body; copy() is given just the body's own length.
    ByteArray b(static_cast<unsigned>(body.size()) + 1);
    b.copy(body.data(), static_cast<int>(body.size()));
    // The table goes in before the panel is created below.
    ASSERT_TRUE(CCRmsActionHelper::doAction(7069, &b));
    PlayerSwordLayer* sword = PlayerSwordLayer::create();
    ASSERT_NE(sword, nullptr);
    settle();
    screenshot("sword");
    // Box tags count up from kTagBox, so this is the one at offset 1 in the first row.
    Node* box = sword->getList()->getCellAtIndex(0)->getChildByTag(PlayerSwordLayer::kTagBox + 1);
    ASSERT_NE(box, nullptr);
    Node* grade = box->getChildByTag(PlayerSwordLayer::kTagMark);
    ASSERT_NE(grade, nullptr);
    EXPECT_TRUE(near(pixel(grade, 20, 4), colourOf("546001")));
    sword->closeCallBack(nullptr);
    settle();
    // The sword table is shared data. It is freed after the panel has been closed and settled, so
    // the panel is not left without its data while open.
    RmsSwordData::freeInstance();

    auto* tasks = openWindow<TaskModel>(0);
    auto* taskLayer = dynamic_cast<ActiveTasksLayer*>(tasks->tabLayer(0));
    ASSERT_NE(taskLayer, nullptr);
    screenshot("tasks");
    Node* bar = taskLayer->getGiftArea()->getChildByTag(ActiveTasksLayer::kTagBar);
    // For a bar 300 wide the two samples sit at x = 60 and x = 292. An empty bar would fail the
    // first check, a full one the second.
    ASSERT_NE(bar, nullptr);
    // 60 points: the fill's colour at a fifth of the bar, the frame's near its end.
    EXPECT_TRUE(near(pixel(bar, bar->getContentSize().width * 0.2f, 4), colourOf("1922")));
    EXPECT_TRUE(near(pixel(bar, bar->getContentSize().width - 8, 4), colourOf("1921")));
}

}  // namespace
}  // namespace social_test
