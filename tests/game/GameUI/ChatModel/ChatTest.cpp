// The chat window: the channels' marks, pages pulled in above, heads that
// open a profile, posted battles and items, and posting.
#include "CCKit/CCButton.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ChatModel/ChatLayer.h"
#include "game/GameUI/ChatModel/ChatModel.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RmsGemData.h"
#include "game/data/StaticData.h"
#include "net/ByteArray.h"
#include "net/UrlCoding.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// The tests open a ChatModel window on one tab, drive its list through real pulls and taps, and
// compare the requests that result. newRequests() hands over only what arrived since its last
// call, so a bare call to it discards earlier traffic before a step that is to be measured.
class ChatTest : public SocialSceneTest {
protected:
    void SetUp() override {
        SocialSceneTest::SetUp();
        // The gems, for the posted items' descriptions.
        const std::string body = world_.tableBody(7066);
        ByteArray b(static_cast<unsigned>(body.size()) + 1);
        b.copy(body.data(), static_cast<int>(body.size()));
        // The table goes through the regular action handler, which fills the RmsGemData that
        // TearDown frees again. Without it the posted sword's description could not name its ruby.
        ASSERT_TRUE(CCRmsActionHelper::doAction(7066, &b));
    }
    void TearDown() override {
        RmsGemData::freeInstance();
        SocialSceneTest::TearDown();
    }
    // Selecting the tab asks for page 0, and settle() lets the answer arrive, so the returned
    // layer already holds its first rows. The result is null if that tab's layer is not a
    // ChatLayer.
    ChatLayer* open(int tab) {
        auto* w = new ChatModel();
        EXPECT_TRUE(w->init());
        w->setTabIndex(tab, Point(), 0, false);
        settle();
        window_ = w;
        return dynamic_cast<ChatLayer*>(w->tabLayer(tab));
    }
    // Reading uses up the pending requests, those of other actions included, so a second call
    // straight afterwards returns an empty list.
    std::vector<int> pages() {
        std::vector<int> out;
        for (const std::string& r : newRequests())
            if (itemOf(r, "ActionID") == "2010") out.push_back(std::atoi(itemOf(r, "PageIndex").c_str()));
        return out;
    }
    // The list is first put at its oldest row without animation, so the offset is in place when
    // the drag starts. The drag of 110 then exceeds the 100 that loading needs.
    void pullPastFirst(ChatLayer* l) {
        l->getListView()->setContentOffset(l->getListView()->minContainerOffset(), false);
        pull(240, 240, -110);
    }
    // The row of the first stored message with this content.
    static int rowOf(ChatLayer* l, const std::string& text) {
        for (size_t i = 0; i < l->getChats().size(); ++i)
            if (l->getChats()[i].text3 == text) return static_cast<int>(i);
        // Callers have to rule out -1 before using the result as an index, since the cast to
        // size_t would turn it into a huge number.
        return -1;
    }
    // The stack holds wrappers, and the window is the child tagged kTagWindow. Null means an empty
    // stack or a child of another type.
    static TabModelLayer* topWindow() {
        const auto& stack = TabModelLayer::windowStack();
        return stack.empty() ? nullptr
                             : dynamic_cast<TabModelLayer*>(stack.back()->getChildByTag(TabModelLayer::kTagWindow));
    }
    // A button of a row as its cell is made.
    static CCButton* rowButton(ChatLayer* l, int row, int tag) {
        // The cell is requested from the layer directly, so the row need not be scrolled into
        // view.
        CCListViewCell* cell = l->tableCellAtIndex(l->getListView(), static_cast<unsigned>(row));
        return cell ? dynamic_cast<CCButton*>(cell->getChildByTag(tag)) : nullptr;
    }
    ChatModel* window_ = nullptr;
};

TEST_F(ChatTest, TheFeedMarksTeamAndAllServerMessages) {
    const std::string team = CCLocalizedString("TEAM_MARK"), all = CCLocalizedString("ALLSERVER_MARK");
    // Only tab 0 adds marks: channel 21 gets the team's, channel 1 the all-server one, and channel
    // 7 none. An empty message on channel 1 still shows its mark.
    const struct {
        int tab;
        int16_t channel;
        std::string content, shown;
    } cases[] = {
        {0, 21, "hi", team + "hi"}, {0, 1, "hi", all + "hi"}, {0, 1, "", all}, {0, 7, "hi", "hi"},
        {1, 21, "hi", "hi"},        {1, 1, "hi", "hi"},       {1, 1, "", ""},
    };
    ChatLayer* l = ChatLayer::create();
    ASSERT_NE(l, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        l->setChatType(c.tab);
        ChatInfo m;
        m.short2 = c.channel;
        m.text3 = c.content;
        EXPECT_EQ(l->getRelatedContent(m), c.shown);
    }
}

TEST_F(ChatTest, ThreePagesLoadWithTwoPullsAndAThirdDoesNothing) {
    ChatLayer* l = open(0);
    EXPECT_EQ(pages(), (std::vector<int>{0}));
    ASSERT_EQ(l->getChats().size(), 9u);
    EXPECT_EQ(l->getChats().back().text3, "Anyone up for the world boss tonight?");  // newest at the bottom
    CCListView* list = l->getListView();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0);
    // Less than 100 past the first row by the rows' real heights loads nothing.
    EXPECT_FALSE(l->scrollViewDragStop(Point(0, list->minContainerOffset().y - 99), 100));
    // Each pair is the page a pull should ask for and the rows held afterwards: nine more each
    // time, 9 to 18 to 27.
    for (const auto& step : {std::make_pair(1, 18u), std::make_pair(2, 27u)}) {
        pullPastFirst(l);
        EXPECT_EQ(pages(), (std::vector<int>{step.first}));
        EXPECT_EQ(l->getChats().size(), step.second);
        EXPECT_FLOAT_EQ(list->getContentOffset().y, list->minContainerOffset().y);  // the older rows from the first
    }
    // All three pages are loaded, so this pull must send nothing and leave the 27 rows as they
    // are.
    pullPastFirst(l);
    EXPECT_TRUE(pages().empty());
    EXPECT_EQ(l->getChats().size(), 27u);
    // The other tab starts again from page 0 of its channel.
    window_->setTabIndex(1, Point(), 0, false);
    settle();
    // Both tabs share one layer: l was fetched for tab 0 and now reports the other channel, with
    // its rows replaced and not added to.
    EXPECT_EQ(l->getChannel(), ChatLayer::kAllServer);
    EXPECT_EQ(l->getChats().size(), 9u);
}

TEST_F(ChatTest, TheOwnHeadIsInactiveAnotherOpensTheProfile) {
    ChatLayer* l = open(1);
    // rowOf searches only loaded messages, so the older pages have to be pulled in first.
    pullPastFirst(l);
    pullPastFirst(l);
    const int own = rowOf(l, "Hello from Lord Aren.");
    ASSERT_GE(own, 0);
    EXPECT_EQ(l->getChats()[static_cast<size_t>(own)].byte2, 1);
    CCButton* mine = rowButton(l, own, ChatLayer::kTagHead);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isDisabled());
    newRequests();
    // Calling the handler directly bypasses the disabled state, so the handler itself has to
    // ignore the player's own head.
    l->headCallBack(mine);
    settle();
    EXPECT_TRUE(newRequests().empty());
    EXPECT_EQ(topWindow(), window_);
    const int other = rowOf(l, "Watch my win against Tarn Hale!");
    ASSERT_GE(other, 0);
    CCButton* theirs = rowButton(l, other, ChatLayer::kTagHead);
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(theirs->isDisabled());
    l->headCallBack(theirs);
    settle();
    auto* profile = dynamic_cast<PlayerModel*>(topWindow());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPlayerUserID(), 602);
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1057&UserID=602&UserQuhao=1"}));
    profile->closeModalLayer(true, true);
    settle();
}

TEST_F(ChatTest, APostedBattleReplaysAndAPostedItemOpensItsPopup) {
    ChatLayer* l = open(1);
    pullPastFirst(l);
    const int battle = rowOf(l, "Watch my win against Tarn Hale!");
    ASSERT_GE(battle, 0);
    newRequests();
    // Set to something other than 3, so that the check below proves the replay changed it.
    StaticData::instance()->battleType = 1;
    l->contentCallBack(rowButton(l, battle, ChatLayer::kTagContentButton));
    settle();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=3010&Guid=" + urlEncode("report-1")}));
    EXPECT_EQ(StaticData::instance()->battleType, 3);
    Scene* scene = SceneControl::instance()->getCCScene();
    EXPECT_NE(scene->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    SceneControl::instance()->changeLayer(2);
    settle();
    // Nine rows from opening and nine from the single pull: returning from the battle neither
    // reloads nor clears the list.
    EXPECT_EQ(l->getChats().size(), 18u);  // unchanged after the battle

    const struct {
        std::string text;
        bool gem;
    } items[] = {{"My new sword, with a ruby.", true}, {"A plain sword.", false}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.text);
        const int row = rowOf(l, item.text);
        ASSERT_GE(row, 0);
        EXPECT_EQ(l->getChats()[static_cast<size_t>(row)].type, ChatInfo::kItem);
        l->contentCallBack(rowButton(l, row, ChatLayer::kTagContentButton));
        ASSERT_NE(l->getItemPopup(), nullptr);
        EXPECT_EQ(l->loadTitle(), CCLocalizedString("EQUIP_ITEM_INFO"));
        const std::string desc = l->loadItemDesc(l->getItemPopup());
        EXPECT_NE(desc.find("Iron Sword"), std::string::npos) << desc;
        // Comparing the search result with the flag tests both directions: the ruby is named for
        // the first sword and absent for the plain one.
        EXPECT_EQ(desc.find("Ruby") != std::string::npos, item.gem) << desc;
        l->getItemPopup()->closeCallBack(nullptr);
        settle();
        // Closing has to clear the layer's popup pointer, or the next round could read the
        // previous item's popup.
        EXPECT_EQ(l->getItemPopup(), nullptr);
    }
    // Other types do nothing; a row that is gone does nothing.
    const int plain = rowOf(l, "Thanks!");
    ASSERT_GE(plain, 0);
    newRequests();
    CCButton* button = rowButton(l, plain, ChatLayer::kTagContentButton);
    l->contentCallBack(button);
    // The button's value carries the row as an offset from kTagContentButton, and 500 lies far
    // beyond the 18 rows loaded.
    button->setButtonTagVal(ChatLayer::kTagContentButton + 500);
    l->contentCallBack(button);
    settle();
    EXPECT_TRUE(newRequests().empty());
    EXPECT_EQ(l->getItemPopup(), nullptr);
}

TEST_F(ChatTest, PostsOfSixtyCharactersAtMostGoToTheAllServerChannel) {
    ChatLayer* l = open(0);
    newRequests();
    tapNode(l->getSendButton());
    EXPECT_TRUE(newRequests().empty());
    EXPECT_NE(takeToast().find(CCLocalizedString("REPLY_MSG_NULL")), std::string::npos);
    const std::string typed(61, 'a');
    // insertText follows the typing path, where the limit applies: of 61 characters the last is
    // dropped.
    l->getEditBox()->insertText(typed.c_str(), static_cast<int>(typed.size()));
    EXPECT_EQ(l->getEditBox()->getText(), std::string(60, 'a'));
    l->getEditBox()->setText("Boss at nine & bring gems");
    tapNode(l->getSendButton());
    // The post goes to channel 1 although tab 0 reads channel 22, and page 0 is requested again
    // only after it. The "&" in the text has to be encoded, or it would split the request's
    // parameters.
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=2008&ChannelID=1&Cont=" + urlEncode("Boss at nine & bring gems") +
                                            "&FriendGameQuHaoID=0&FriendID=0",
                                        "ActionID=2010&ChannelID=22&MainScreen=1&PageIndex=0&PageSize=9"}));
    EXPECT_NE(takeToast().find("Your message was posted."), std::string::npos);
    EXPECT_EQ(l->getEditBox()->getText(), "");
    // The reloaded page replaces the rows, so the count stays at nine with the new post at the
    // bottom.
    ASSERT_EQ(l->getChats().size(), 9u);
    EXPECT_EQ(l->getChats().back().text3, "Boss at nine & bring gems");
    EXPECT_EQ(l->getChats().back().byte2, 1);
    // A refusal keeps the text and the rows.
    wire::WireWriter no;
    no.u8(1).wstr("Too fast.");
    server_.script(2008, devserver::Reply{200, wire::replyBody(2008, no.bytes())});
    l->getEditBox()->setText("again");
    tapNode(l->getSendButton());
    EXPECT_NE(takeToast().find("Too fast."), std::string::npos);
    EXPECT_EQ(l->getEditBox()->getText(), "again");
    EXPECT_EQ(l->getChats().size(), 9u);
}

TEST_F(ChatTest, PagesNotAskedForAndCutPagesChangeLittle) {
    ChatLayer* l = open(0);
    // The city's ticker asks for the feed too: its page is not the list's.
    wire::WireWriter other;
    other.i16(0).i16(1).i16(0).i16(0).i16(1);
    other.i32(0).wstr("").i32(9).wstr("X").wstr("").wstr("not for the list").i16(0).i16(1).i16(1).i16(0).u8(0);
    other.u8(0).wstr("").i16(0).recordEnd();
    other.i16(0).i16(0).i32(0);
    // This is a complete page with one valid row, so only the missing request of the list's own
    // can keep it out.
    push(2010, other.bytes());
    EXPECT_EQ(l->getChats().size(), 9u);
    // A page cut short reads what it holds, and the list stays usable.
    wire::WireWriter cut;
    // The header announces nine rows, but the bytes end inside the first one.
    cut.i16(0).i16(3).i16(1).i16(0).i16(9).i32(0).wstr("now");
    server_.script(2010, devserver::Reply{200, wire::replyBody(2010, cut.bytes())});
    pullPastFirst(l);
    // At most the one partly read row may join the nine already there.
    EXPECT_LE(l->getChats().size(), 10u);
    // Closed with a page on the way.
    clearServer();
    // The window closes before the answer is handled, so the reply arriving during settle() must
    // not reach a layer that is gone. The test passes by getting through this without a crash.
    l->sendAction2010(0);
    window_->closeModalLayer(true, true);
    settle();
}

}  // namespace
}  // namespace social_test
