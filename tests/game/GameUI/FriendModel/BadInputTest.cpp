// Replies cut short, error replies and windows closed while a reply is on
// its way: the friend screens keep what they hold and never fall over.
#include "CCKit/CCLabelExtHTML.h"
#include "SocialSceneTest.h"
#include "game/GameUI/FriendModel/BattlefieldLayer.h"
#include "game/GameUI/FriendModel/FriendActiveLayer.h"
#include "game/GameUI/FriendModel/FriendLayer.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/PlayerModel/PlayerInfoLayer.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/FriendData.h"
#include "game/data/PlayerData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// The fixture opens friend windows against a local server, spoils one reply by its request id, and
// then compares what the shared data and the layers still hold. A round runs in a fixed order: arm
// the fault, make the window ask, let time pass, check, then clear the server so that the next
// request gets a whole reply. Lists, report pages and profiles are cut at several lengths, and
// windows are closed while their reply is still delayed.
class BadInputTest : public SocialSceneTest {
protected:
    FriendModel* open(int tab) { return openFriendWindow(tab); }
    void cut(int id, size_t keep) {
        devserver::Fault f;
        f.mode = devserver::FaultMode::Truncate;
        f.keep = keep;
        server_.setFault(id, f);
    }
    void refuse(int id, const std::string& message) {
        // The suffix goes on the wire with the message, while the tests look in the toast for the
        // message alone.
        server_.script(id, devserver::Reply{200, wire::errorReply(0, message + "#0")});
    }
    // The tab asks for its list again, as on its next show.
    void reload(FriendPubliclayer* tab) {
        tab->initFriendInfo();
        settle();
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        // Read from the shared FriendData and not from a layer, so this tells what the last reply
        // left stored, whether or not the rows were redrawn.
        for (const FriendInfo& e : FriendData::instance()->friends) out.push_back(e.roleName);
        return out;
    }
};

// A nickname that is markup: it may set a size and a colour, add a picture
// and close the segment it stands in.
constexpr const char* kMarkupName = "<html><t>Big<t/><s>40<s/><c>255,0,0<c/><html/><F>1<F/><t/><html/>&lt;";

// The text a rich-text label shows, and whether any of it took markup of its own.
struct Shown {
    std::string text;
    bool styled = false;
};
Shown shownBy(Node* label) {
    Shown out;
    auto* rich = dynamic_cast<CCLabelExtHTML*>(label);
    // A label of another class comes back as empty text with styled false, so a test must check
    // the text too; the flag alone would pass for a missing label.
    if (!rich) return out;
    for (const CStringHTML& r : rich->getRecords()) {
        out.text += r.text;
        // Red 255 with green 0 matches the 255,0,0 that kMarkupName asks for; a picture or a font
        // size other than 0 also counts as styling.
        out.styled = out.styled || r.picture || r.fontSize != 0 || (r.red == 255 && r.green == 0);
    }
    return out;
}

TEST_F(BadInputTest, ANicknameShowsAsTypedInTheFriendRowAndTheWeeklyRanking) {
    // The nickname has to change before the window opens, because the list is asked for then. This
    // player is the first friend row and the second ranked row, hence cells 0 and 1 below.
    reloadSocial([](nlohmann::json& doc) { doc["players"][0]["nickname"] = kMarkupName; });
    FriendModel* w = open(FriendModel::kTabFriends);
    CCListViewCell* row = w->getFriendLayer()->getListView()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    Shown friendRow = shownBy(row->getChildByTag(friend_rows::kTagText));
    // rfind from position 0 is a "starts with" test. The newline after the name proves that the
    // whole name came through, with its tags unused and the closing &lt; not turned into a
    // bracket.
    EXPECT_EQ(friendRow.text.rfind(std::string(kMarkupName) + "\n", 0), 0u) << friendRow.text;
    EXPECT_FALSE(friendRow.styled);

    tapNode(w->getTabSingleScroll()->getCurButton(FriendModel::kTabActivity));
    CCListViewCell* ranked = w->getFriendActiveLayer()->getListView()->cellAtIndex(1);
    ASSERT_NE(ranked, nullptr);
    Shown weekly = shownBy(ranked->getChildByTag(friend_rows::kTagText));
    EXPECT_EQ(weekly.text.rfind(std::string(kMarkupName) + "\n", 0), 0u) << weekly.text;
    // If the closing tags inside the name ended the row's own segment, the text behind it could be
    // lost, so the value that follows is looked for as well.
    EXPECT_NE(weekly.text.find("250"), std::string::npos) << "the activity after it";
}

TEST_F(BadInputTest, AListCutShortShowsWhatArrivedAndAnErrorKeepsTheRows) {
    FriendModel* w = open(FriendModel::kTabFriends);
    FriendLayer* friends = w->getFriendLayer();
    ASSERT_EQ(names().size(), 6u);
    const auto whole = names();
    // Each length is too short for six friends, so a cut list replaces the rows with fewer; it
    // does not leave the old six standing.
    for (size_t keep : {size_t{200}, size_t{40}, size_t{5}}) {
        SCOPED_TRACE(keep);
        cut(2001, keep);
        reload(friends);
        const auto got = names();
        EXPECT_LT(got.size(), 6u);
        for (size_t i = 0; i < got.size() && i < 2; ++i) {
            // A cut can leave a row without its name, so an empty one passes; a name that is there
            // has to be the right one, not a piece of it.
            if (!got[i].empty()) {
                EXPECT_EQ(got[i], whole[i]);
            }
        }
        // The table's row count must follow the stored list, or the table would ask for rows that
        // are no longer there.
        EXPECT_EQ(friends->numberOfCellsInTableView(nullptr), got.size());
        // Takes away whatever message the cut raised, so that the search for the refusal's text
        // further down can't find an older toast.
        takeToast();
        clearServer();
        reload(friends);
        EXPECT_EQ(names(), whole);
    }
    // An error reply differs from a cut one: it carries no list at all, so the six names stay
    // exactly as they were.
    refuse(2001, "The list is resting.");
    reload(friends);
    EXPECT_NE(takeToast().find("The list is resting."), std::string::npos);
    EXPECT_EQ(names(), whole);
    EXPECT_NE(friends->getListView()->cellAtIndex(0), nullptr);
}

TEST_F(BadInputTest, ReportsCutShortKeepThePagesHeld) {
    FriendModel* w = open(FriendModel::kTabReports);
    BattlefieldLayer* reports = w->getBattlefieldLayer();
    ASSERT_EQ(reports->getReports().size(), 9u);
    std::vector<std::string> guids;
    // text5 holds the report's guid, which makes it a fit key for checking that the first page
    // keeps its rows and their order.
    for (const auto& r : reports->getReports()) guids.push_back(r.text5);
    for (size_t keep : {size_t{300}, size_t{12}}) {
        SCOPED_TRACE(keep);
        cut(2012, keep);
        // Offset 0 brings the end of the list into view, and a pull of 101 points from there asks
        // for the next page.
        reports->getListView()->setContentOffset(Point(0, 0), false);
        pull(240, 40, 101);
        // The cut page may add some rows or none, so the size is only bounded from below; the nine
        // held before must keep their places.
        ASSERT_GE(reports->getReports().size(), 9u);
        for (size_t i = 0; i < guids.size(); ++i) EXPECT_EQ(reports->getReports()[i].text5, guids[i]);
        takeToast();
        clearServer();
        reports->initBattlefieldInfo();  // back to the first page
        settle();
    }
    refuse(2012, "No reports now.");
    reports->getListView()->setContentOffset(Point(0, 0), false);
    pull(240, 40, 101);
    EXPECT_NE(takeToast().find("No reports now."), std::string::npos);
    // Here the size is exact: a refused page adds nothing to the first nine.
    EXPECT_EQ(reports->getReports().size(), 9u);
}

TEST_F(BadInputTest, AProfileCutShortStillBuilds) {
    // The lengths go down to 0, a reply with no content whatever; the window must come up even
    // then.
    for (size_t keep : {size_t{30}, size_t{6}, size_t{0}}) {
        SCOPED_TRACE(keep);
        cut(1057, keep);
        friend_rows::ChildWindow child;
        friend_rows::openProfile(child, kPlayerEnterEnemy, 609, 1, nullptr);
        settle();
        auto* w = dynamic_cast<PlayerModel*>(child.get());
        ASSERT_NE(w, nullptr);
        PlayerInfoLayer* info = w->getPlayerInfoLayer();
        // With so little data the friend button may be absent, which is accepted. Once it exists,
        // the interact button and the designation label must exist as well.
        if (info->getFriendButton()) {
            EXPECT_NE(info->getInteractButton(), nullptr);
            EXPECT_NE(info->getDesignationLabel(), nullptr);
        }
        takeToast();
        w->closeModalLayer(true, true);
        settle();
        clearServer();
    }
}

TEST_F(BadInputTest, AWindowClosedWhileItsReplyIsOnTheWay) {
    devserver::Fault slow;
    // The window closes after about 20 ms of a 200 ms delay, so the reply lands during settle(),
    // when its window is already gone.
    slow.delayMs = 200;
    for (int id : {2001, 2012, 1057}) {
        SCOPED_TRACE(id);
        server_.setFault(id, slow);
        TabModelLayer* w = nullptr;
        friend_rows::ChildWindow child;
        if (id == 1057) {
            friend_rows::openProfile(child, kPlayerEnterFriend, 601, 1, nullptr);
            w = child.get();
        } else {
            // Built by hand because openFriendWindow() comes back with the rows already in, and
            // then no reply would be left on its way.
            auto* f = new FriendModel();
            f->init();
            f->setTabIndex(id == 2001 ? FriendModel::kTabFriends : FriendModel::kTabReports, Point(), 0,
                           false);
            w = f;
        }
        elapse(20);
        w->closeModalLayer(true, true);
        child.closed();
        settle();
        EXPECT_TRUE(TabModelLayer::windowStack().empty());
        clearServer();
    }
    // Every window at once while the profile is open over the friend list.
    FriendModel* w = open(FriendModel::kTabFriends);
    CCListViewCell* row = w->getFriendLayer()->getListView()->cellAtIndex(0);
    tapNode(row->getChildByTag(FriendLayer::kTagLook));
    // The friend window and the profile above it are both on the stack, so freeInstance() has to
    // close more than the top one.
    ASSERT_EQ(TabModelLayer::windowStack().size(), 2u);
    TabModelLayer::freeInstance();
    settle();
    EXPECT_TRUE(TabModelLayer::windowStack().empty());
}

}  // namespace
}  // namespace social_test
