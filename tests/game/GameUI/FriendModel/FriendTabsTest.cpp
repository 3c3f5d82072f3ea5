// The friends, applications and enemies tabs and the add-friend window,
// played against the devserver's social world.
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "SocialSceneTest.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/AddFriendLayer.h"
#include "game/GameUI/FriendModel/EnemyLayer.h"
#include "game/GameUI/FriendModel/FriendApplyLayer.h"
#include "game/GameUI/FriendModel/FriendLayer.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/LeaveMsgLayer/LeaveMsgLayer.h"
#include "game/GameUI/common/MessageBoardList.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/data/FriendData.h"
#include "game/data/StaticData.h"
#include "net/UrlCoding.h"

using namespace engine;

namespace social_test {
namespace {

// Tests here tap nodes in the window and then compare four things: the requests the server
// recorded, the contents of FriendData, the state of the list rows and the toast. The helpers look
// rows and buttons up by index and tag at the moment of the call, so a test can repeat a lookup
// after a redraw.
class FriendTabsTest : public SocialSceneTest {
protected:
    // Reading the requests here and dropping them takes the opening traffic out of the way, so the
    // next newRequests() in a test returns just what its own actions sent.
    FriendModel* open(int tab) {
        FriendModel* w = openFriendWindow(tab);
        newRequests();
        return w;
    }
    // Null means that the list does not exist or that row i has no cell at the moment, as when it
    // is scrolled out of view. Some tests rely on the second case.
    static CCListViewCell* row(FriendPubliclayer* layer, unsigned i) {
        return layer->getListView() ? layer->getListView()->cellAtIndex(i) : nullptr;
    }
    // A missing cell, a missing child and a child of another type all come back as null, so
    // callers need one check.
    static CCButton* button(CCListViewCell* cell, int tag) {
        return cell ? dynamic_cast<CCButton*>(cell->getChildByTag(tag)) : nullptr;
    }
    // The countdowns of a cell that are shown.
    static std::vector<int> shownTimers(Node* cell) {
        // Tags are returned instead of pointers because a countdown's tag is a base plus its row.
        // Comparing with {base + 2} therefore checks at once that one countdown shows and that it
        // belongs to row 2.
        std::vector<int> out;
        for (CCTimerLabel* t : timersIn(cell))
            if (t->isVisible()) out.push_back(t->getTag());
        return out;
    }
    // The stack holds wrappers and the window itself is their child under kTagWindow. The last
    // entry is the topmost window; an empty stack gives null.
    static TabModelLayer* topWindow() {
        const auto& stack = TabModelLayer::windowStack();
        return stack.empty()
                   ? nullptr
                   : dynamic_cast<TabModelLayer*>(stack.back()->getChildByTag(TabModelLayer::kTagWindow));
    }
    // Ten friends: the first and the ninth cooling down.
    void tenFriendsTheFirstAndNinthCooling() {
        // This must run before the window opens, since the client sees the edit only through a
        // list reply. Ids 601 to 608 fill rows 0 to 7, so 612 lands on row 8 with 50 seconds and
        // 613 on row 9 with none.
        reloadSocial([](nlohmann::json& doc) {
            doc["friends"] = nlohmann::json::array();
            for (int id : {601, 602, 603, 604, 605, 606, 607, 608, 612, 613})
                doc["friends"].push_back({{"userId", id},
                                          {"cooldown", id == 601   ? 100
                                                       : id == 612 ? 50
                                                                   : 0}});
        });
    }
    static std::string actionOf(const std::string& request) { return itemOf(request, "ActionID"); }
};

// Follows one cool-down from the greeting to its end: the button is disabled and its caption
// blanked while the countdown shows, and both come back when the time is up.
TEST_F(FriendTabsTest, AGreetingCoolsTheRowDownAndTheClockEndsIt) {
    FriendModel* w = open(FriendModel::kTabFriends);
    FriendLayer* friends = w->getFriendLayer();
    // Ilse (row 2) is cooling down from the list itself.
    EXPECT_EQ(shownTimers(row(friends, 2)), (std::vector<int>{FriendLayer::kTagTimerBase + 2}));
    CCButton* greet = button(row(friends, 0), FriendLayer::kTagInteract);
    ASSERT_NE(greet, nullptr);
    EXPECT_EQ(greet->getState(), CCButton::kStateNormal);
    EXPECT_EQ(captionOf(greet), CCLocalizedString("INTERAC_BT"));
    tapNode(greet);
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2002&DefUserId=601&OpType=1"}));
    EXPECT_NE(takeToast().find("You greeted Mira Cole."), std::string::npos);
    // The button is looked up again after the reply, because redrawing the row may have replaced
    // the one tapped.
    greet = button(row(friends, 0), FriendLayer::kTagInteract);
    EXPECT_EQ(greet->getState(), CCButton::kStateDisabled);
    EXPECT_EQ(captionOf(greet), " ");
    EXPECT_EQ(shownTimers(row(friends, 0)), (std::vector<int>{FriendLayer::kTagTimerBase}));
    EXPECT_EQ(FriendData::instance()->friends[0].cooldown, 30);
    // The two waits bracket the 30 seconds. The tap and its settling have already used about a
    // third of a second, so 29 s more stays below 30, and a further 1.5 s goes past it.
    elapse(29000);
    EXPECT_EQ(button(row(friends, 0), FriendLayer::kTagInteract)->getState(), CCButton::kStateDisabled);
    elapse(1500);
    greet = button(row(friends, 0), FriendLayer::kTagInteract);
    EXPECT_EQ(greet->getState(), CCButton::kStateNormal);
    EXPECT_EQ(captionOf(greet), CCLocalizedString("INTERAC_BT"));
    EXPECT_TRUE(shownTimers(row(friends, 0)).empty());
    EXPECT_EQ(FriendData::instance()->friends[0].cooldown, 0);
    EXPECT_TRUE(newRequests().empty());  // the end needs no request
    // The server counts the same cool-down: greeting again is accepted.
    tapNode(greet);
    EXPECT_NE(takeToast().find("You greeted Mira Cole."), std::string::npos);
}

// Checks the visible side of cell reuse: a cell that showed row 0's countdown must not show it
// when it later stands for a row without a cool-down.
TEST_F(FriendTabsTest, AReusedCellHidesTheCountdownOfItsLastRow) {
    tenFriendsTheFirstAndNinthCooling();
    FriendModel* w = open(FriendModel::kTabFriends);
    FriendLayer* friends = w->getFriendLayer();
    // The pointer is kept to recognise the same cell object later under another row index.
    CCListViewCell* first = row(friends, 0);
    ASSERT_EQ(shownTimers(first), (std::vector<int>{FriendLayer::kTagTimerBase}));
    friends->getListView()->setContentOffset(Point(0, 0), false);  // the last rows
    // One frame lets the list take back the cells that left the view. The assertion after it
    // proves that row 0 gave its cell up.
    elapse(20);
    ASSERT_EQ(row(friends, 0), nullptr);
    bool reused = false;
    for (unsigned i = 5; i < 10; ++i) {
        SCOPED_TRACE(i);
        CCListViewCell* cell = row(friends, i);
        // Which of the rows from 5 on have a cell depends on the height of the view, so those
        // without one are skipped.
        if (!cell) continue;
        reused = reused || cell == first;
        const int cooldown = FriendData::instance()->friends[i].cooldown;
        if (cooldown > 0) {
            EXPECT_EQ(shownTimers(cell),
                      (std::vector<int>{FriendLayer::kTagTimerBase + static_cast<int>(i)}));
        } else {
            EXPECT_TRUE(shownTimers(cell).empty());
            EXPECT_EQ(button(cell, FriendLayer::kTagInteract)->getState(), CCButton::kStateNormal);
        }
    }
    // Without a reused cell the loop would have passed without testing anything, so reuse itself
    // is required.
    EXPECT_TRUE(reused);
    // The loop may skip row 8, the one row down here with a cool-down, so it is checked again by
    // name.
    ASSERT_NE(row(friends, 8), nullptr);
    EXPECT_EQ(shownTimers(row(friends, 8)), (std::vector<int>{FriendLayer::kTagTimerBase + 8}));
}

// Checks that a row takes its time from the latest reply and not from the countdown that stood at
// the same index before.
TEST_F(FriendTabsTest, RowsThatMoveCountTheCoolDownReceivedWithOneCountdownEach) {
    // Replaces the server's friends with the given pairs of user id and cool-down seconds, in row
    // order. The client notices nothing until it asks for the list again.
    auto order = [this](std::vector<std::pair<int, int>> rows) {
        reloadSocial([&](nlohmann::json& doc) {
            doc["friends"] = nlohmann::json::array();
            for (auto [id, cooldown] : rows)
                doc["friends"].push_back({{"userId", id}, {"cooldown", cooldown}});
        });
    };
    // Row 0 starts as friend 603 with 300 seconds. After the second call row 0 is friend 602 with
    // 30, and 603 has moved to row 1.
    order({{603, 300}, {601, 0}, {602, 0}});
    FriendModel* w = open(FriendModel::kTabFriends);
    FriendLayer* friends = w->getFriendLayer();
    ASSERT_EQ(shownTimers(row(friends, 0)), (std::vector<int>{FriendLayer::kTagTimerBase}));
    elapse(10000);
    // The rows move: Tomas, 30 s from now, comes first.
    order({{602, 30}, {603, 300}, {601, 0}});
    // Asks for the list again in the open window, so the existing rows are refilled and not built
    // for the first time.
    friends->initFriendInfo();
    settle();
    ASSERT_EQ(FriendData::instance()->friends[0].userId, 602);
    // timersIn also returns hidden countdowns, so a size of 1 shows that the old one was removed
    // or taken over, not merely hidden. Had the old countdown run on, it would read about 290 here
    // and not 30.
    std::vector<CCTimerLabel*> first = timersIn(row(friends, 0));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->getTime(), 30);
    // After 31 seconds the 30 of row 0 are over, while row 1 has about 269 of its 300 left. A
    // countdown tied to the wrong row would swap the two results.
    elapse(31000);
    EXPECT_EQ(button(row(friends, 0), FriendLayer::kTagInteract)->getState(), CCButton::kStateNormal);
    EXPECT_EQ(button(row(friends, 1), FriendLayer::kTagInteract)->getState(), CCButton::kStateDisabled)
        << "Ilse still rests";
}

// Stricter than the test of the shown countdowns above: here a cell may not even hold a hidden
// countdown whose tag belongs to another row, since such a timer could still run out and act on
// that row.
TEST_F(FriendTabsTest, AReusedCellKeepsNoCountdownOfAnotherRow) {
    tenFriendsTheFirstAndNinthCooling();
    FriendModel* w = open(FriendModel::kTabFriends);
    FriendLayer* friends = w->getFriendLayer();
    CCListViewCell* first = row(friends, 0);
    ASSERT_NE(first, nullptr);
    friends->getListView()->setContentOffset(Point(0, 0), false);  // the last rows
    elapse(20);
    ASSERT_EQ(row(friends, 0), nullptr);
    bool reused = false;
    for (unsigned i = 0; i < 10; ++i) {
        CCListViewCell* cell = row(friends, i);
        if (!cell) continue;
        reused = reused || cell == first;
        // Goes through hidden countdowns too. For row 8 the one tag accepted is the base plus 8.
        for (CCTimerLabel* t : timersIn(cell))
            EXPECT_EQ(t->getTag(), FriendLayer::kTagTimerBase + static_cast<int>(i)) << "row " << i;
    }
    EXPECT_TRUE(reused);
}

// The tabs share FriendData's friends list, which holds the rows of the tab shown last. Index 1 is
// Tomas under the friends tab and Sela under the enemies tab, so a countdown ending in the hidden
// tab must not write to index 1.
TEST_F(FriendTabsTest, ACountdownEndingInAHiddenTabLeavesTheShownList) {
    // Tomas (friend row 1) cools down for 5 s; Sela (enemy row 1) for 600.
    reloadSocial([](nlohmann::json& doc) { doc["friends"][1]["cooldown"] = 5; });
    FriendModel* w = open(FriendModel::kTabFriends);
    ASSERT_EQ(shownTimers(row(w->getFriendLayer(), 1)), (std::vector<int>{FriendLayer::kTagTimerBase + 1}));
    tapNode(w->getTabSingleScroll()->getCurButton(FriendModel::kTabEnemies));
    // Confirms that the shared list now holds the enemies, without which the rest would prove
    // nothing.
    ASSERT_EQ(FriendData::instance()->friends[1].roleName, "Sela Dorn");
    elapse(6000);  // Tomas's countdown ends behind the enemies
    // Sela has about 594 of her 600 seconds left. Had the end of Tomas's countdown cleared index
    // 1, this would be 0.
    EXPECT_GT(FriendData::instance()->friends[1].cooldown, 500);
    EXPECT_EQ(button(row(w->getEnemyLayer(), 1), EnemyLayer::kTagRevenge)->getState(),
              CCButton::kStateDisabled);
    tapNode(w->getTabSingleScroll()->getCurButton(FriendModel::kTabFriends));
    EXPECT_EQ(button(row(w->getFriendLayer(), 1), FriendLayer::kTagInteract)->getState(),
              CCButton::kStateNormal);
}

// Greeting everyone changes many rows at once, so the client asks for the whole list again, unlike
// the single greeting, which updates its row without a second request.
TEST_F(FriendTabsTest, GreetingEveryoneReloadsTheList) {
    FriendModel* w = open(FriendModel::kTabFriends);
    FriendLayer* friends = w->getFriendLayer();
    tapNode(friends->getAllInteractButton());
    const auto sent = newRequests();
    ASSERT_EQ(sent.size(), 2u);
    // The greeting of everyone goes out with user id 0 and OpType 2; a single greeting carries the
    // friend's id and OpType 1.
    EXPECT_EQ(sent[0], "ActionID=2002&DefUserId=0&OpType=2");
    EXPECT_EQ(sent[1], "ActionID=2001&OpType=1");
    EXPECT_NE(takeToast().find("You greeted 4 friends."), std::string::npos);
    for (const FriendInfo& e : FriendData::instance()->friends) EXPECT_GT(e.cooldown, 0) << e.roleName;
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(button(row(friends, i), FriendLayer::kTagInteract)->getState(), CCButton::kStateDisabled);
    // Nobody is left to greet: refused, and nothing changes.
    tapNode(friends->getAllInteractButton());
    // One request and no list request after it: a refused greeting does not reload.
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2002&DefUserId=0&OpType=2"}));
    EXPECT_NE(takeToast().find("Every friend has been greeted"), std::string::npos);
}

// The child windows use the same action numbers as the list below them, so the friends layer is
// inactive while one is open. Closing the child makes it active again and loads the list anew.
TEST_F(FriendTabsTest, ProfileAndAddFriendWindowsTakeTheRepliesUntilTheyClose) {
    FriendModel* w = open(FriendModel::kTabFriends);
    FriendLayer* friends = w->getFriendLayer();
    tapNode(button(row(friends, 0), FriendLayer::kTagLook));
    EXPECT_FALSE(friends->isActive());
    auto* profile = dynamic_cast<PlayerModel*>(topWindow());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPlayerEnterType(), kPlayerEnterFriend);
    EXPECT_EQ(profile->getPlayerUserID(), 601);
    EXPECT_EQ(profile->getPlayerUserQuhao(), 1);
    // The profile is asked for with the same user id and Quhao that the row handed to the window.
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=1057&UserID=601&UserQuhao=1"}));
    profile->closeModalLayer(true, true);
    settle();
    EXPECT_TRUE(friends->isActive());
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2001&OpType=1"}));

    tapNode(friends->getAddFriendButton());
    EXPECT_FALSE(friends->isActive());
    auto* add = dynamic_cast<AddFriendLayer*>(topWindow());
    ASSERT_NE(add, nullptr);
    // The recommendations are action 2001 with OpType 4, the same action as the friends list with
    // OpType 1. An active friends layer would take this reply for its own.
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2001&OpType=4"}));
    EXPECT_NE(row(friends, 0), nullptr);  // the friends' list did not take the recommendations
    add->closeModalLayer(true, true);
    settle();
    EXPECT_TRUE(friends->isActive());
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2001&OpType=1"}));
    EXPECT_EQ(topWindow(), w);
}

// Unlike the profile, the message window leaves the friends layer active, and closing it triggers
// no new list request.
TEST_F(FriendTabsTest, LeaveMessageOpensTheMessageWindow) {
    FriendModel* w = open(FriendModel::kTabFriends);
    tapNode(button(row(w->getFriendLayer(), 1), FriendLayer::kTagLeaveMsg));
    auto* board = dynamic_cast<LeaveMsgLayer*>(topWindow());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPlayerUsername(), "Tomas Reed");
    EXPECT_EQ(board->getPlayerUserID(), 602);
    EXPECT_EQ(board->getPlayerUserQuhao(), 1);
    EXPECT_EQ(board->tabTitles(), (std::vector<std::string>{"FRIEND_LEAVEMAG"}));
    EXPECT_TRUE(w->getFriendLayer()->isActive());  // stays registered
    // The board asks for the newest page of the friend's messages.
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=2007&PageIndex=0&PageSize=9&ToUserId=602&ToUserQuHaoID=1"}));
    ASSERT_NE(board->getBoard(), nullptr);
    // The nine messages fill the page asked for with PageSize=9.
    EXPECT_EQ(board->getBoard()->getMessages().size(), 9u);
    board->closeModalLayer(true, true);
    settle();
    EXPECT_TRUE(newRequests().empty());
}

// Goes through agreeing, a refusal that the server turns down and one that it accepts.
// FriendData's friends list holds the applications while this tab is shown, hence the sizes 2 and
// 1.
TEST_F(FriendTabsTest, ApplicationsAreAgreedToAndRefused) {
    FriendModel* w = open(FriendModel::kTabApplications);
    FriendApplyLayer* apply = w->getFriendApplyLayer();
    ASSERT_EQ(FriendData::instance()->friends.size(), 2u);
    auto* text = dynamic_cast<LabelTTF*>(row(apply, 0)->getChildByTag(friend_rows::kTagText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Let us fight side by side!");
    // Each application's text wraps before the agree button.
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Node* lines = row(apply, i)->getChildByTag(friend_rows::kTagText);
        Node* agree = button(row(apply, i), FriendApplyLayer::kTagAgree);
        ASSERT_TRUE(lines && agree);
        const Rect box = lines->boundingBox();
        // Both boxes are in the coordinates of the row, their common parent, so the text's right
        // edge can be compared directly with the button's left edge.
        EXPECT_LE(box.origin.x + box.size.width, agree->boundingBox().origin.x);
    }
    tapNode(button(row(apply, 0), FriendApplyLayer::kTagAgree));
    // The answer to the application goes first and the list request follows it, so the reloaded
    // list no longer holds Petra and 608 moves up to row 0.
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=2003&DefUserId=607&OpType=1", "ActionID=2001&OpType=3"}));
    EXPECT_NE(takeToast().find("Petra Lune is now your friend."), std::string::npos);
    ASSERT_EQ(FriendData::instance()->friends.size(), 1u);
    EXPECT_EQ(FriendData::instance()->friends[0].userId, 608);
    // A refusal of the server changes nothing and asks for nothing more.
    wire::WireWriter no;
    // The scripted reply is a status byte of 1 followed by the message that the toast must show.
    no.u8(1).wstr("Not now.");
    server_.script(2003, devserver::Reply{200, wire::replyBody(2003, no.bytes())});
    tapNode(button(row(apply, 0), FriendApplyLayer::kTagRefuse));
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2003&DefUserId=608&OpType=2"}));
    EXPECT_NE(takeToast().find("Not now."), std::string::npos);
    EXPECT_EQ(FriendData::instance()->friends.size(), 1u);
    // From here the social world answers again. The record of requests starts afresh as well, so
    // the next comparison sees just the second refusal.
    clearServer();
    tapNode(button(row(apply, 0), FriendApplyLayer::kTagRefuse));
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=2003&DefUserId=608&OpType=2", "ActionID=2001&OpType=3"}));
    ASSERT_NE(apply->getEmptyLabel(), nullptr);
    EXPECT_EQ(apply->getEmptyLabel()->getString(), CCLocalizedString("NO_FRIEND_APPLY_NOW"));
    // Petra is a friend now.
    tapNode(w->getTabSingleScroll()->getCurButton(FriendModel::kTabFriends));
    EXPECT_EQ(FriendData::instance()->friends.back().roleName, "Petra Lune");
}

// Covers both outcomes of a revenge: one refused for its cool-down, and one that leads into a
// battle and back.
TEST_F(FriendTabsTest, RevengeFightsAndCoolsDown) {
    FriendModel* w = open(FriendModel::kTabEnemies);
    EnemyLayer* enemies = w->getEnemyLayer();
    // Sela's revenge is cooling down: her button is disabled under a countdown.
    CCButton* sela = button(row(enemies, 1), EnemyLayer::kTagRevenge);
    EXPECT_EQ(sela->getState(), CCButton::kStateDisabled);
    EXPECT_EQ(shownTimers(row(enemies, 1)), (std::vector<int>{EnemyLayer::kTagTimerBase + 1}));
    // The disabled button must swallow the tap, so no request goes out.
    tapNode(sela);
    EXPECT_TRUE(newRequests().empty());
    // The server refuses her too, and the refusal only shows its message.
    enemies->revengeCallBack(sela);
    settle();
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=3004&AttackGetID=2&ToUserId=610&ToUserQuHao=0"}));
    EXPECT_NE(takeToast().find("Your revenge on Sela Dorn is not ready yet."), std::string::npos);
    EXPECT_EQ(SceneControl::instance()->getCCScene()->getChildByTag(SceneControl::kTagBattleLayer), nullptr);

    // A value other than 5 is set first, so that the check below shows that the revenge itself set
    // it to 5.
    StaticData::instance()->battleType = 1;
    tapNode(button(row(enemies, 0), EnemyLayer::kTagRevenge));
    // The fight is followed by a request for the enemies, which is how Rask's new cool-down
    // reaches the client while the battle is on screen.
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=3004&AttackGetID=2&ToUserId=609&ToUserQuHao=0",
                                        "ActionID=2001&OpType=2"}));
    EXPECT_EQ(StaticData::instance()->battleType, 5);
    EXPECT_NE(SceneControl::instance()->getCCScene()->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    // The list came back during the battle: Rask now cools down too.
    EXPECT_GT(FriendData::instance()->friends[0].cooldown, 0);
    // Leaves the battle. The window must still be there and must show the list that arrived in the
    // meantime.
    SceneControl::instance()->changeLayer(2);
    settle();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(button(row(enemies, 0), EnemyLayer::kTagRevenge)->getState(), CCButton::kStateDisabled);
}

// Takes both ways out of the alert: cancelling sends nothing and removes it, while confirming
// deletes the enemy and reloads the list.
TEST_F(FriendTabsTest, AnEnemyIsDeletedOnlyAfterConfirmation) {
    FriendModel* w = open(FriendModel::kTabEnemies);
    EnemyLayer* enemies = w->getEnemyLayer();
    tapNode(button(row(enemies, 0), EnemyLayer::kTagDelete));
    CCAlertLayer* alert = enemies->getDeleteAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(captions(alert), (std::vector<std::string>{CCLocalizedString("BUTTON_SURE"),
                                                         CCLocalizedString("BUTTON_CANCEL")}));
    bool asked = false;
    // The expected text is built from the same localized pattern, filled with the word for an
    // enemy and the name of the row.
    for (LabelTTF* l : all<LabelTTF>(alert))
        asked = asked || l->getString() == strFormatChecked(CCLocalizedString("DELETD_FRIEND_HINT"),
                                                            CCLocalizedString("ENEMY_BT"), "Rask Ulm");
    EXPECT_TRUE(asked);
    alert->cancelCallBack(nullptr);
    settle();
    EXPECT_TRUE(newRequests().empty());
    EXPECT_TRUE(alerts().empty());

    // The first alert is gone after the cancel, so the button is tapped again and the new alert is
    // fetched from the layer.
    tapNode(button(row(enemies, 0), EnemyLayer::kTagDelete));
    ASSERT_NE(enemies->getDeleteAlert(), nullptr);
    enemies->getDeleteAlert()->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(newRequests(),
              (std::vector<std::string>{"ActionID=2003&DefUserId=609&OpType=4", "ActionID=2001&OpType=2"}));
    // With Rask gone, Sela moves from row 1 to row 0.
    ASSERT_EQ(FriendData::instance()->friends.size(), 2u);
    EXPECT_EQ(FriendData::instance()->friends[0].roleName, "Sela Dorn");
}

// Opens the add-friend window on its own, without the friends window below it, and goes from the
// recommendations through a search to an application.
TEST_F(FriendTabsTest, AddFriendSearchesAndApplies) {
    AddFriendLayer* add = AddFriendLayer::create();
    settle();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2001&OpType=4"}));
    ASSERT_NE(add->getListView(), nullptr);
    EXPECT_EQ(add->getListView()->getCellsUsed()->count(), 3u);
    // An empty search is refused here.
    CCButton* search = nullptr;
    // The search button is found by its caption.
    for (CCButton* b : all<CCButton>(add))
        if (captionOf(b) == CCLocalizedString("SEARCH_BT")) search = b;
    tapNode(search);
    EXPECT_TRUE(newRequests().empty());
    EXPECT_NE(takeToast().find(CCLocalizedString("REPLY_MSG_NULL")), std::string::npos);
    // A name with the query's own characters arrives whole.
    add->getSearchBox()->setText("&=# 名");
    tapNode(search);
    const auto sent = newRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The value is compared in its encoded form, because itemOf returns it as it was sent.
    EXPECT_EQ(itemOf(sent[0], "PassportID"), urlEncode("&=# 名"));
    // Two items are expected, ActionID and PassportID. An unescaped & in the name would split it
    // and raise the count.
    EXPECT_EQ(devserver::splitQuery(sent[0]).size(), 2u) << sent[0];
    ASSERT_EQ(FriendData::instance()->friends.size(), 1u);
    EXPECT_EQ(FriendData::instance()->friends[0].roleName, "&=# 名");
    // Apply: the row's button is disabled and stays so when the list is redrawn.
    CCListViewCell* cell = add->getListView()->cellAtIndex(0);
    tapNode(cell->getChildByTag(AddFriendLayer::kTagApply));
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"ActionID=2003&DefUserId=614&OpType=5"}));
    EXPECT_NE(takeToast().find("Your application to &=# 名 has been sent."), std::string::npos);
    // Redrawing sends no request, so the disabled state has to come from what the client remembers
    // about the row and not from the old button.
    add->getListView()->reloadData();
    cell = add->getListView()->cellAtIndex(0);
    auto* apply = dynamic_cast<CCButton*>(cell->getChildByTag(AddFriendLayer::kTagApply));
    EXPECT_EQ(apply->getState(), CCButton::kStateDisabled);
    // A second application is refused by the server.
    add->addCallBack(apply);
    settle();
    EXPECT_NE(takeToast().find("You have applied to &=# 名 already."), std::string::npos);
}

}  // namespace
}  // namespace social_test
