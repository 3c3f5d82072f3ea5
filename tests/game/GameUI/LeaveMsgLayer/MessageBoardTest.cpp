// The message board with a friend and with customer service: row heights,
// pages of nine pulled in above, sending, refusals and what a hidden board
// hears.
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/EmailModel/EmailModel.h"
#include "game/GameUI/EmailModel/GMReplyLayer.h"
#include "game/GameUI/LeaveMsgLayer/LeaveMsgLayer.h"
#include "game/GameUI/common/MessageBoardList.h"
#include "game/data/MainCityData.h"
#include "game/data/StaticData.h"
#include "net/UrlCoding.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

class MessageBoardTest : public SocialSceneTest {
protected:
    MessageBoardList* openBoard() {
        auto* w = new LeaveMsgLayer();
        w->setPlayerUsername("Tomas Reed");
        w->setPlayerUserID(602);
        w->setPlayerUserQuhao(1);
        EXPECT_TRUE(w->init());
        window_ = w;
        settle();
        return w->getBoard();
    }
    // The pages asked for since the last call.
    std::vector<int> pages() {
        std::vector<int> out;
        for (const std::string& r : newRequests())
            if (itemOf(r, "ActionID") == "2007") out.push_back(std::atoi(itemOf(r, "PageIndex").c_str()));
        return out;
    }
    static std::string labelText(Node* cell, int tag) {
        auto* l = cell ? dynamic_cast<LabelTTF*>(cell->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : std::string("<none>");
    }
    static float contentHeight(MessageBoardList* b) {
        return b->getListView()->getContainer()->getContentSize().height;
    }
    TabModelLayer* window_ = nullptr;
};

TEST_F(MessageBoardTest, RowsAreSeventyFivePointsOrTallEnoughForTheirText) {
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "word ";
    const struct {
        std::string text;
        bool tall;
    } rows[] = {{"", false}, {"Yes!", false}, {"Two short lines of\ntext", true}, {longText, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.size());
        const float h = MessageBoardList::rowHeight(r.text);
        LabelTTF* laid = LabelTTF::create(r.text, "Arial", 12, Size(160, 0), gl::TextHAlign::Left);
        ASSERT_NE(laid, nullptr);
        EXPECT_EQ(h, std::max(75.0f, std::floor(laid->getContentSize().height + 50)));
        EXPECT_EQ(h > 75, r.tall) << h << " " << laid->getContentSize().height;
        EXPECT_GE(h - 20 - 10, laid->getContentSize().height);  // the bubble holds it
    }
}

TEST_F(MessageBoardTest, TwelveMessagesLoadNineThenThreeAboveThenNothing) {
    MessageBoardList* b = openBoard();
    EXPECT_EQ(pages(), (std::vector<int>{0}));
    ASSERT_EQ(b->getMessages().size(), 9u);
    EXPECT_EQ(b->getTotal(), 12);
    EXPECT_EQ(b->getMessages().back().content, "&=#% 名");  // the newest at the bottom
    CCListView* list = b->getListView();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0);  // in view
    ASSERT_NE(list->cellAtIndex(8), nullptr);
    // A long message of the first page makes the rows taller than 9 x 75.
    const float content = contentHeight(b);
    ASSERT_GT(content, 9 * 75.0f);
    // Ending a drag less than 100 points past the first row loads nothing,
    // also where the rows' count times 75 would have said so.
    const float first = list->minContainerOffset().y;
    EXPECT_FALSE(b->scrollViewDragStop(Point(0, first - 99), 100));
    EXPECT_TRUE(pages().empty());
    // A real pull past the first row.
    list->setContentOffset(Point(0, first), false);
    pull(240, 250, -110);
    EXPECT_EQ(pages(), (std::vector<int>{1}));
    ASSERT_EQ(b->getMessages().size(), 12u);
    EXPECT_EQ(b->getMessages().front().content, "Good morning! Ready for the arena?");
    // The rows held before stay in place: the newest of the new page just
    // above the top of the view.
    const std::vector<float>& at = list->getCellPositions();
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->minContainerOffset().y + at[2] - 1);
    list->setContentOffset(list->minContainerOffset(), false);
    pull(240, 250, -110);
    EXPECT_TRUE(pages().empty());
    EXPECT_EQ(b->getMessages().size(), 12u);
    // Pulled up past the newest row: the newest page again.
    list->setContentOffset(Point(0, 0), false);
    pull(240, 60, 110);
    EXPECT_EQ(pages(), (std::vector<int>{0}));
    EXPECT_EQ(b->getMessages().size(), 9u);
}

TEST_F(MessageBoardTest, AnEmptyTextSendsNothing) {
    MessageBoardList* b = openBoard();
    newRequests();
    tapNode(b->getSendButton());
    EXPECT_TRUE(newRequests().empty());
    EXPECT_NE(takeToast().find(CCLocalizedString("REPLY_MSG_NULL")), std::string::npos);
}

TEST_F(MessageBoardTest, ASentMessageComesBackAtTheBottomUnderMe) {
    MainCityData::instance()->headId = 100001;  // the lord's head on the player's side
    MessageBoardList* b = openBoard();
    newRequests();
    b->getEditBox()->setText("&=#% 名 again");
    tapNode(b->getSendButton());
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=2008&ChannelID=0&Cont=" + urlEncode("&=#% 名 again") +
                                            "&FriendGameQuHaoID=1&FriendID=602",
                                        "ActionID=2007&PageIndex=0&PageSize=9&ToUserId=602&ToUserQuHaoID=1"}));
    EXPECT_NE(takeToast().find("Your message was sent."), std::string::npos);
    EXPECT_EQ(b->getEditBox()->getText(), "");
    ASSERT_EQ(b->getMessages().size(), 9u);
    EXPECT_EQ(b->getTotal(), 13);
    EXPECT_EQ(b->getMessages().back().content, "&=#% 名 again");
    CCListViewCell* mine = b->getListView()->cellAtIndex(8);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(labelText(mine, MessageBoardList::kTagName), CCLocalizedString("AM_I"));
    EXPECT_EQ(labelText(mine, MessageBoardList::kTagText), "&=#% 名 again");
    EXPECT_GT(mine->getChildByTag(MessageBoardList::kTagHeadFrame)->getPositionX(), 240);
    ASSERT_NE(mine->getChildByTag(MessageBoardList::kTagHeadFrame)->getChildByTag(MessageBoardList::kTagHead), nullptr);
    // The friend's are on the left under his name, with his head.
    CCListViewCell* theirs = b->getListView()->cellAtIndex(6);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(labelText(theirs, MessageBoardList::kTagName), "Tomas Reed");
    EXPECT_EQ(theirs->getChildByTag(MessageBoardList::kTagHeadFrame)->getPositionX(), 5);
}

TEST_F(MessageBoardTest, ARefusalKeepsTextAndRows) {
    MessageBoardList* b = openBoard();
    newRequests();
    wire::WireWriter no;
    no.u8(1).wstr("Not now.");
    server_.script(2008, devserver::Reply{200, wire::replyBody(2008, no.bytes())});
    b->getEditBox()->setText("hello");
    tapNode(b->getSendButton());
    EXPECT_EQ(newRequests().size(), 1u);
    EXPECT_NE(takeToast().find("Not now."), std::string::npos);
    EXPECT_EQ(b->getEditBox()->getText(), "hello");
    EXPECT_EQ(b->getMessages().size(), 9u);
    // A reply cut before its result byte is a refusal too.
    server_.script(2008, devserver::Reply{200, wire::replyBody(2008, "")});
    tapNode(b->getSendButton());
    EXPECT_NE(takeToast().find(CCLocalizedString("REPLY_INCOMPLETE")), std::string::npos);
    EXPECT_EQ(b->getEditBox()->getText(), "hello");
}

TEST_F(MessageBoardTest, TruncatedPagesAndHiddenBoards) {
    MessageBoardList* b = openBoard();
    // A page that says 30 000 messages but brings none: the list stops asking.
    wire::WireWriter cut;
    cut.i16(30000).i16(1).i16(9).i16(0).i16(9);
    server_.script(2007, devserver::Reply{200, wire::replyBody(2007, cut.bytes())});
    CCListView* list = b->getListView();
    list->setContentOffset(list->minContainerOffset(), false);
    pull(240, 250, -110);
    EXPECT_EQ(b->getMessages().size(), 9u);
    newRequests();
    list->setContentOffset(list->minContainerOffset(), false);
    pull(240, 250, -110);
    EXPECT_TRUE(pages().empty());
    // A page nobody on this board asked for is not taken while it is hidden.
    clearServer();
    window_->setVisible(false);
    wire::WireWriter other;
    other.i16(1).i16(0).i16(9).i16(0).i16(1).i32(9).wstr("now").wstr("not for you").u8(1).recordEnd();
    other.i32(9).wstr("").wstr("").i16(0);
    push(2007, other.bytes());
    EXPECT_EQ(b->getMessages().size(), 9u);
    // Closed while its page is on the way: nothing breaks.
    window_->setVisible(true);
    b->sendPage();
    window_->closeModalLayer(true, true);
    settle();
}

TEST_F(MessageBoardTest, CustomerServiceShowsAtOnceWithModule107) {
    auto* w = new EmailModel();
    ASSERT_TRUE(w->init());
    w->setTabIndex(1, Point(), 0, false);
    settle();
    std::vector<std::string> sent = newRequests();
    std::vector<std::string> ids;
    for (const std::string& r : sent) ids.push_back(itemOf(r, "ActionID"));
    EXPECT_EQ(ids, (std::vector<std::string>{"2007"}));  // no mail list yet
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(itemOf(sent[0], "ToUserId"), std::to_string(StaticData::instance()->gmUserId));
    auto* gm = dynamic_cast<GMReplyLayer*>(w->tabLayer(1));
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->getGMUsername(), "GM");
    MessageBoardList* b = gm->getBoard();
    ASSERT_EQ(b->getMessages().size(), 1u);
    CCListViewCell* cell = b->getListView()->cellAtIndex(0);
    EXPECT_EQ(labelText(cell, MessageBoardList::kTagName), "GM");
    b->getEditBox()->setText("Where is my gem?");
    tapNode(b->getSendButton());
    ASSERT_EQ(b->getMessages().size(), 2u);
    EXPECT_EQ(b->getMessages().back().content, "Where is my gem?");
    // Empty: refused here.
    tapNode(b->getSendButton());
    EXPECT_NE(takeToast().find(CCLocalizedString("REPLY_MSG_NULL")), std::string::npos);
}

}  // namespace
}  // namespace social_test
