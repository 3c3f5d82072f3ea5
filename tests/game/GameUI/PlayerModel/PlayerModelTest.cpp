// Another player's profile: the buttons of each enter type and what they
// turn into, the countdowns, the designation and the heroes tab.
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/AddFriendLayer.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/PlayerModel/PlayerInfoLayer.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/data/PlayerData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace social_test {
namespace {

// These tests open another player's profile on a served social world, tap its buttons, and compare
// the requests sent and the captions, states and countdowns that follow. The fixture passes itself
// to the profile as its delegate, so a closing window comes back to it and is counted. Opening and
// tapping start requests, and settle() has to run before the effect of a reply can be checked.
// Because one fixture window is reused, a test with several cases closes the profile at the end of
// a case before opening the next.
class PlayerModelTest : public SocialSceneTest, public TabModelLayerDelegate {
protected:
    // Opens the profile through child_ and lets the replies arrive before returning, so the layer
    // handed back already shows the player. Returns null, and leaves window_ null, when the child
    // is not a PlayerModel; the caller must check before using either.
    PlayerInfoLayer* open(PlayerEnterType type, int userId, int zone = 1) {
        friend_rows::openProfile(child_, type, userId, zone, this);
        settle();
        auto* w = dynamic_cast<PlayerModel*>(child_.get());
        window_ = w;
        return w ? w->getPlayerInfoLayer() : nullptr;
    }
    // Reached when the profile closes, since open() passed this fixture as the delegate. child_
    // has to be told as well, because the fixture uses the same holder for the next profile.
    void tabModalLayerCloseBack() override {
        ++closed_;
        child_.closed();
    }
    // Reading uses the requests up: a bare sent() drops what opening the window sent, so the next
    // comparison sees just what a tap caused.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const std::string& r : newRequests()) out.push_back(r);
        return out;
    }
    // Ends the text of a label with "|", so two labels give "first|second|". A search therefore
    // matches inside one label and not across two.
    static std::string alertText(CCAlertLayer* alert) {
        std::string out;
        for (LabelTTF* l : all<LabelTTF>(alert)) out += l->getString() + "|";
        return out;
    }
    // Null means that no such countdown is running, which the tests use as the sign that one has
    // ended and been removed.
    static CCTimerLabel* timer(PlayerInfoLayer* info, int tag) {
        for (CCTimerLabel* t : timersIn(info))
            if (t->getTag() == tag) return t;
        return nullptr;
    }
    friend_rows::ChildWindow child_;
    // The profile opened last, borrowed and not owned; it must not be used after the window has
    // closed.
    PlayerModel* window_ = nullptr;
    int closed_ = 0;
};

// Walks the friend button through its whole cycle for the three enter types. Friend 601, for
// example, starts with the delete caption, turns to the add caption once deleted, and back to the
// delete caption once added again.
TEST_F(PlayerModelTest, EnterTypesDecideTheButtonsAndWhatTheyTurnInto) {
    const struct {
        PlayerEnterType type;
        int userId;
        const char* friendCaption;
        const char* fightCaption;
        const char* listKey;             // the list named by the delete question, null: no question
        std::vector<std::string> turns;  // captions after each successful friend operation
    } cases[] = {
        {kPlayerEnterStranger, 613, "TIANJIAHAOYOU", "PLAY_BT", nullptr, {"TIANJIAHAOYOU"}},
        {kPlayerEnterFriend,
         601,
         "DELETE_BT",
         "PLAY_BT",
         "UIBUTTON_LETTER_4",
         {"TIANJIAHAOYOU", "DELETE_BT"}},
        {kPlayerEnterEnemy, 609, "DELETE_BT", "REVENGE_BT", "ENEMY_BT", {"TIANJIAHAOYOU", "DELETE_BT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        PlayerInfoLayer* info = open(c.type, c.userId);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(sent(), (std::vector<std::string>{"ActionID=1057&UserID=" + std::to_string(c.userId) +
                                                    "&UserQuhao=1"}));
        EXPECT_EQ(captionOf(info->getFriendButton()), CCLocalizedString(c.friendCaption));
        EXPECT_EQ(captionOf(info->getFightButton()), CCLocalizedString(c.fightCaption));
        EXPECT_EQ(captionOf(info->getInteractButton()), CCLocalizedString("INTERAC_BT"));
        // The operation code depends on the list the player is taken from: 4 for an enemy, 3
        // otherwise.
        const int deleteOp = c.type == kPlayerEnterEnemy ? 4 : 3;
        for (size_t turn = 0; turn < c.turns.size(); ++turn) {
            SCOPED_TRACE(turn);
            // Has to be read before the tap, because the reply to the tap changes what the button
            // will do next.
            const int op = info->getFriendOperation();
            tapNode(info->getFriendButton());
            if (op != PlayerInfoLayer::kOpApply) {
                // Deleting asks first, naming the list and the player.
                EXPECT_TRUE(sent().empty());
                // Stops here if no question came up, since the lines below use the alert.
                ASSERT_NE(info->getDeleteAlert(), nullptr);
                // The key of the list may be null for a stranger, which is harmless as long as a
                // stranger's button applies and so does not enter this branch.
                EXPECT_NE(alertText(info->getDeleteAlert())
                              .find(strFormatChecked(CCLocalizedString("DELETD_FRIEND_HINT"),
                                                     CCLocalizedString(c.listKey),
                                                     PlayerData::instance()->roleName)),
                          std::string::npos);
                // Confirming is what sends the request; the check before it showed that the tap
                // alone sent nothing.
                info->getDeleteAlert()->sureCallBack(nullptr);
                settle();
            }
            // Exactly one request is expected per turn. An operation of 5 goes out as 5, and
            // anything else as the delete code, so enemy 609 gives OpType=4 on its first turn.
            EXPECT_EQ(sent(),
                      (std::vector<std::string>{"ActionID=2003&DefUserId=" + std::to_string(c.userId) +
                                                "&OpType=" + std::to_string(op == 5 ? 5 : deleteOp)}));
            EXPECT_EQ(captionOf(info->getFriendButton()), CCLocalizedString(c.turns[turn].c_str()));
        }
        // An application leaves the caption as it was, so the disabled state is what shows that it
        // went through.
        if (c.type == kPlayerEnterStranger) {
            EXPECT_EQ(info->getFriendButton()->getState(), CCButton::kStateDisabled);
        }
        window_->closeModalLayer(true, true);
        settle();
    }
    // One close call per case, none lost and none reported twice.
    EXPECT_EQ(closed_, 3);
}

// Cancelling must leave the profile as it was: no request, the alert pointer cleared, and the same
// operation and caption, so that another tap can ask again.
TEST_F(PlayerModelTest, ACancelledDeleteSendsNothing) {
    PlayerInfoLayer* info = open(kPlayerEnterFriend, 602);
    sent();
    tapNode(info->getFriendButton());
    ASSERT_NE(info->getDeleteAlert(), nullptr);
    info->getDeleteAlert()->cancelCallBack(nullptr);
    settle();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(info->getDeleteAlert(), nullptr);
    EXPECT_EQ(info->getFriendOperation(), PlayerInfoLayer::kOpDeleteFriend);
    EXPECT_EQ(captionOf(info->getFriendButton()), CCLocalizedString("DELETE_BT"));
}

// Covers the interact and the revenge countdown with one set of steps; the tag decides which
// button is watched.
TEST_F(PlayerModelTest, BothCountdownsEnd) {
    const struct {
        PlayerEnterType type;
        int userId;
        int tag;
        int seconds;
        const char* caption;
    } cases[] = {
        {kPlayerEnterFriend, 603, PlayerInfoLayer::kTagInteractTimer, 300, "INTERAC_BT"},
        {kPlayerEnterEnemy, 610, PlayerInfoLayer::kTagRevengeTimer, 600, "REVENGE_BT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        // Reloading with an unchanged document puts the cool-downs back to their full length, so
        // time elapsed in the first case does not shorten the second.
        reloadSocial([](nlohmann::json&) {});  // the world's cool-downs as they start
        PlayerInfoLayer* info = open(c.type, c.userId);
        CCButton* b =
            c.tag == PlayerInfoLayer::kTagInteractTimer ? info->getInteractButton() : info->getFightButton();
        EXPECT_EQ(b->getState(), CCButton::kStateDisabled);
        ASSERT_NE(timer(info, c.tag), nullptr);
        EXPECT_EQ(timer(info, c.tag)->getTime(), c.seconds);
        // Stops one second short of the end: 299 s of 300 for player 603, 599 s of 600 for player
        // 610. The button must still be disabled.
        elapse(c.seconds * 1000.0 - 1000);
        EXPECT_EQ(b->getState(), CCButton::kStateDisabled);
        // Another 1.5 s passes the end by half a second, which avoids depending on what happens
        // exactly at zero.
        elapse(1500);
        EXPECT_EQ(b->getState(), CCButton::kStateNormal);
        EXPECT_EQ(captionOf(b), CCLocalizedString(c.caption));
        // The timer has to go as well as the button coming back, or a finished countdown would
        // stay on the profile.
        EXPECT_EQ(timer(info, c.tag), nullptr);
        window_->closeModalLayer(true, true);
        settle();
        newRequests();
    }
}

// A newer cool-down replaces the one being shown, even when it is shorter, and the button follows
// the newer one.
TEST_F(PlayerModelTest, ALaterInteractionCountsItsOwnCooldown) {
    PlayerInfoLayer* info = open(kPlayerEnterFriend, 601);
    sent();
    tapNode(info->getInteractButton());
    EXPECT_EQ(sent(), (std::vector<std::string>{"ActionID=2002&DefUserId=601&OpType=1"}));
    ASSERT_NE(timer(info, PlayerInfoLayer::kTagInteractTimer), nullptr);
    EXPECT_EQ(timer(info, PlayerInfoLayer::kTagInteractTimer)->getTime(), 30);
    elapse(10000);
    // A second greeting while the first still counts: its cool-down is the one shown.
    wire::WireWriter again;
    // A greeting reply made by hand: result 0, the text to show, and a cool-down of 5 s. At this
    // point the first count still has 20 of its 30 s left.
    again.u8(0).wstr("Greeted again.").i32(5);
    push(2002, again.bytes());
    ASSERT_NE(timer(info, PlayerInfoLayer::kTagInteractTimer), nullptr);
    EXPECT_EQ(timer(info, PlayerInfoLayer::kTagInteractTimer)->getTime(), 5);
    // While a countdown runs the caption is a single space, not an empty string.
    EXPECT_EQ(captionOf(info->getInteractButton()), " ");
    // By now 15.5 s have passed since the first greeting. Had its 30 s count survived, the button
    // would still be disabled.
    elapse(5500);
    EXPECT_EQ(info->getInteractButton()->getState(), CCButton::kStateNormal);
    EXPECT_EQ(captionOf(info->getInteractButton()), CCLocalizedString("INTERAC_BT"));
    // The server's own cool-down has run out as well: greeting again starts a new count.
    elapse(16000);
    // 10 + 5.5 + 16 = 31.5 s since the first greeting, beyond the 30 s the server holds it for;
    // earlier the server could still refuse.
    tapNode(info->getInteractButton());
    EXPECT_NE(takeToast().find("You greeted Mira Cole."), std::string::npos);
    EXPECT_EQ(info->getInteractButton()->getState(), CCButton::kStateDisabled);
    elapse(31000);
    EXPECT_EQ(info->getInteractButton()->getState(), CCButton::kStateNormal);
}

TEST_F(PlayerModelTest, FightingStartsAPlayerBattle) {
    const struct {
        PlayerEnterType type;
        int userId;
        const char* attack;
    } cases[] = {{kPlayerEnterStranger, 613, "0"}, {kPlayerEnterEnemy, 609, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        PlayerInfoLayer* info = open(c.type, c.userId);
        sent();
        // Set to a different value first, so that the 5 found afterwards must come from the tap.
        StaticData::instance()->battleType = 1;
        tapNode(info->getFightButton());
        EXPECT_EQ(sent(),
                  (std::vector<std::string>{std::string("ActionID=3004&AttackGetID=") + c.attack +
                                            "&ToUserId=" + std::to_string(c.userId) + "&ToUserQuHao=0"}));
        EXPECT_EQ(StaticData::instance()->battleType, 5);
        EXPECT_NE(SceneControl::instance()->getCCScene()->getChildByTag(SceneControl::kTagBattleLayer),
                  nullptr);
        // Leaves the battle again; the profile has to be showing once more, not lost with the
        // change of layer.
        SceneControl::instance()->changeLayer(2);
        settle();
        EXPECT_TRUE(window_->isVisible());
        window_->closeModalLayer(true, true);
        settle();
    }
}

// The label is the designation's markup, a space, and the name's markup. Without a designation, as
// for player 602, the space remains in front of the name.
TEST_F(PlayerModelTest, TheDesignationLabel) {
    const struct {
        int userId;
        std::string shown;
    } cases[] = {
        {601, "<html><t>Marquis<t/><c>255,255,255<c/><html/> <html><t>Mira Cole<t/><c>0,0,0<c/><html/>"},
        {603, "<html><t>Duke<t/><c>60,179,113<c/><html/> <html><t>Ilse Marr<t/><c>0,0,0<c/><html/>"},
        {602, " <html><t>Tomas Reed<t/><c>0,0,0<c/><html/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        PlayerInfoLayer* info = open(kPlayerEnterFriend, c.userId);
        ASSERT_NE(info->getDesignationLabel(), nullptr);
        EXPECT_EQ(info->getDesignationLabel()->getUrlString(), c.shown);
        window_->closeModalLayer(true, true);
        settle();
    }
    // The chooser, though no control opens it: its rows, and wearing one.
    PlayerInfoLayer* info = open(kPlayerEnterFriend, 601);
    sent();
    info->setUpCallBack(nullptr);
    ASSERT_NE(info->getChooser(), nullptr);
    EXPECT_TRUE(info->getChooser()->isVisible());
    EXPECT_EQ(info->numberOfCellsInTableView(nullptr), 3u);  // none and the two owned
    // The cell just carries the row index, so one on the stack is enough. Row 1 sends DesId=1, and
    // the label changes from Marquis to Commoner.
    CCListViewCell cell;
    cell.setIdx(1);
    info->tableCellTouched(nullptr, &cell);
    settle();
    EXPECT_FALSE(info->getChooser()->isVisible());
    EXPECT_EQ(sent(), (std::vector<std::string>{"ActionID=1300&DesId=1"}));
    EXPECT_EQ(info->getDesignationLabel()->getUrlString(),
              "<html><t>Commoner<t/><c>255,255,255<c/><html/> <html><t>Mira Cole<t/><c>0,0,0<c/><html/>");
    // Choosing hid the chooser, and the same call must be able to show it again.
    info->setUpCallBack(nullptr);
    EXPECT_TRUE(info->getChooser()->isVisible());
}

TEST_F(PlayerModelTest, ANicknameThatIsMarkupShowsAsTyped) {
    // It would close the designation's markup, set a size and a colour.
    const std::string name = "x<t/><html/><html><t>Big<t/><s>40<s/><c>255,0,0<c/><html/>";
    // The first player in the document is the one opened below as 601; the new name has to be in
    // place before the profile is requested.
    reloadSocial([&](nlohmann::json& doc) { doc["players"][0]["nickname"] = name; });
    PlayerInfoLayer* info = open(kPlayerEnterFriend, 601);
    ASSERT_NE(info->getDesignationLabel(), nullptr);
    std::string shown;
    // Checks the parsed pieces, not the source string: a size of 40 here would mean that the tag
    // inside the name had been obeyed.
    for (const CStringHTML& r : info->getDesignationLabel()->getRecords()) {
        shown += r.text;
        EXPECT_EQ(r.fontSize, 0) << r.text;
        EXPECT_FALSE(r.picture);
    }
    EXPECT_EQ(shown, "Marquis " + name);
    // The name's own markup asks for 255,0,0, which would make this sum 255.
    const CStringHTML& last = info->getDesignationLabel()->getRecords().back();
    EXPECT_EQ(last.red + last.green + last.blue, 0) << "the name in black";
}

// The cards are fetched when the tab is first chosen, with the id of the player on show, and the
// info page is hidden behind them.
TEST_F(PlayerModelTest, TheHeroesTabAsksForThatPlayersCards) {
    open(kPlayerEnterFriend, 601);
    sent();
    tapNode(window_->getTabSingleScroll()->getCurButton(1));
    EXPECT_EQ(sent(), (std::vector<std::string>{"ActionID=1045&DefUserId=601"}));
    HeroListLayer* heroes = window_->getHeroListLayer();
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->getHeroUserID(), 601);
    EXPECT_EQ(heroes->shownNames(), (std::vector<std::string>{"Bryn Hollow", "Edric Fenn"}));
    EXPECT_FALSE(window_->getPlayerInfoLayer()->isVisible());
    tapNode(window_->getTabSingleScroll()->getCurButton(1));
    EXPECT_TRUE(sent().empty());  // asked once
}

// A profile reply rebuilds the window's controls, but just while no other window lies over it. The
// same request for player 602 is made twice, first under the add-friend window and then after
// closing it.
TEST_F(PlayerModelTest, AProfileUnderAnotherWindowLeavesTheRepliesAlone) {
    PlayerInfoLayer* info = open(kPlayerEnterFriend, 601);
    // Kept as a mark of identity: a rebuild makes a new button. It is compared later and not
    // dereferenced, as the old button may be gone by then.
    CCButton* before = info->getFriendButton();
    AddFriendLayer* add = AddFriendLayer::create();
    settle();
    GameAction::Instance()->Action1057(602, 1, nullptr);
    settle();
    EXPECT_EQ(info->getFriendButton(), before);  // not rebuilt from Tomas's profile
    add->closeModalLayer(true, true);
    settle();
    GameAction::Instance()->Action1057(602, 1, nullptr);
    settle();
    EXPECT_NE(info->getFriendButton(), before);
    EXPECT_NE(info->getDesignationLabel()->getUrlString().find("Tomas Reed"), std::string::npos);
}

}  // namespace
}  // namespace social_test
