// The championships against the devserver on the one clock: the poll's
// rhythm before the deadline, the rival and the fight, placing heroes by
// dragging, the pending reward, the grid's pages and the decisive battles.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "ChallengeTest.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/UnrealChampionshipModel/TopChampionshipLayer.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipLayer.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipModel.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/data/ChampionShipData.h"
#include "game/data/StaticData.h"
#include "game/data/TopChampionData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace challenge_test {
namespace {

// A championship of the placed heroes (pot, general) and n eligible ones.
std::string ship(bool matching, int32_t seconds, int16_t pending, int heroes,
                 std::vector<std::pair<int, int>> placed = {{5, 100001}}) {
    wire::WireWriter w;
    // Fixed head of a 3600 body: the 4 and the 10 are the card counts behind the card bar, seconds
    // is the time to the deadline and may be negative, and pending is read back as short2.
    w.i32(3).i32(1).i16(12).i32(4).i32(10).u8(matching ? 1 : 0).i32(seconds).u8(1).i16(pending);
    w.i16(static_cast<int16_t>(placed.size()));
    for (const auto& [pot, general] : placed) w.u8(static_cast<uint8_t>(pot)).i32(general).i16(10).recordEnd();
    w.i16(static_cast<int16_t>(heroes));
    // Ids run from 100001 to 100005 and then repeat, so a list longer than five holds duplicates;
    // the grid tests depend on the count alone.
    for (int i = 0; i < heroes; ++i) w.i32(100001 + i % 5).i16(10).i16(0).wstr("Hero").recordEnd();
    return w.bytes();
}

// Fixture for the championship tabs. It keeps the open window so that a test can switch its tabs
// or close it, and a log of the 3603 steps, timed against start_.
class ChampionshipTest : public ChallengeTest {
protected:
    // Gives null when the window did not open or its shown tab is another layer, so callers assert
    // first. Each call overwrites window_, so a test that opens again closes the old window before
    // that.
    UnrealChampionshipLayer* open(unsigned module = 40) {
        window_ = openWindow<UnrealChampionshipModel>(module);
        return window_ ? dynamic_cast<UnrealChampionshipLayer*>(window_->shownTabLayer()) : nullptr;
    }
    // Every 3603 the server gets, with the fake clock's second and the step.
    void recordSteps() {
        // The handler in place is fetched before it is replaced, and the recorder passes the
        // request on to it. A canned 3603 must therefore be set before this call, or it would take
        // the recorder's place.
        devserver::Handler world = server_.handler(3603);
        server_.setHandler(3603, [this, world](const devserver::Request& r) {
            // Dividing by 1e6 keeps fractions of a second, and start_ must be set before the first
            // request comes. A DoType that is no number is stored as 0.
            steps_.emplace_back(clock_.wallMicros() / 1e6 - start_, std::atoi(r.value("DoType").c_str()));
            return world(r);
        });
    }
    // Touches at points of the layer.
    void downAt(Node* l, const Point& p) {
        // The base fixture's touch helpers are given world coordinates, while the tests think in
        // the layer's own points, as potRect and cellRect do.
        const Point w = l->convertToWorldSpace(p);
        down(w.x, w.y);
    }
    void moveAt(Node* l, const Point& p) {
        const Point w = l->convertToWorldSpace(p);
        move(w.x, w.y);
    }
    void upAt(Node* l, const Point& p) {
        const Point w = l->convertToWorldSpace(p);
        up(w.x, w.y);
    }
    UnrealChampionshipModel* window_ = nullptr;
    // Pairs of seconds since start_ and DoType, in the order the server got them.
    std::vector<std::pair<double, int>> steps_;
    double start_ = 0;
};

// Opens the window with four different times left and compares the logged steps with the table.
// With 14 seconds left the rival is asked for at 9, five seconds before the deadline; with 5 left
// that moment is already there; with 3 left it has passed, so the fight is the first thing asked
// for.
TEST_F(ChampionshipTest, ThePollFallsOnTheDeadlinesRhythm) {
    // d: the first DoType 1 (seconds after the 3600), and when DoType 2 comes.
    const struct {
        int d;
        double first;  // -1: none before the fight
        double fight;
    } cases[] = {{14, 9, 14}, {5, 0.1, 5}, {3, -1, 3}, {0, -1, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        steps_.clear();
        // The canned championship has to stand before open(), because the layer takes its deadline
        // from the 3600 reply it gets while opening.
        answer(3600, ship(true, c.d, 0, 3));
        UnrealChampionshipLayer* l = open();
        ASSERT_NE(l, nullptr);
        // Every step refused: the poll goes on by its own rhythm.
        answer(3603, refusal("Not yet."));
        start_ = clock_.wallMicros() / 1e6;
        recordSteps();
        // Runs 1.5 seconds past the deadline, 15500 ms for d = 14, so a fight step up to the
        // allowed second late is still recorded.
        play(c.d * 1000.0 + 1500);
        // Without a recorded step, front() below would be undefined, so the test stops here.
        ASSERT_FALSE(steps_.empty());
        if (c.first >= 0) {
            EXPECT_EQ(steps_.front().second, 1);
            EXPECT_NEAR(steps_.front().first, c.first, 1.0);
        }
        // Stays -1 when no DoType 2 comes. Even the case due at 0.1 then fails, since the two lie
        // 1.1 apart and the tolerance is 1.
        double fight = -1;
        for (const auto& [when, op] : steps_) {
            if (op == 1) {
                EXPECT_LT(when, c.d) << "DoType 1 only before the deadline";
            }
            // Refused fights may be asked for again, so the first one alone is kept for the
            // comparison.
            if (op == 2 && fight < 0) fight = when;
        }
        EXPECT_NEAR(fight, c.fight, 1.0) << "DoType 2 once due";
        window_->closeModalLayer(true, true);
        settle();
        // Takes the canned 3600 and 3603 away before the next case sets its own.
        restoreChallenges();
    }
}

// Follows a match through its life: one already overdue when the window opens, then one matched
// and fought by the devserver's own rules, and last a fight that arrives after its deadline.
TEST_F(ChampionshipTest, AStaleMatchIsClosedAndAFreshOneFetchesItsFight) {
    // d = -3 on 3600: closed with DoType 2 at once.
    answer(3600, ship(true, -3, 0, 3));
    UnrealChampionshipLayer* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(valueOf(3603, "DoType"), "2");
    EXPECT_EQ(toastText(), "You are not matching.") << "the world has no match";
    // Frees the tip so that the next toast check cannot read this message again.
    CCTipsLayer::freeInstance();
    window_->closeModalLayer(true, true);
    settle();
    restoreChallenges();

    // The world's own match: placed, matched, announced, fought, replayed.
    l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(valueOf(3600, "WFType"), "1");
    l->btnBackMatch(nullptr);
    settle();
    EXPECT_EQ(sent(3602), 1);
    EXPECT_EQ(toastText(), "Place a hero first.") << "result 1 shows its message";
    CCTipsLayer::freeInstance();
    const int ships = sent(3600);
    // The hero goes straight into the server's state, so the window neither sends a 3601 nor
    // re-reads the championship, and the count in ships stays a fair base for the check below.
    full_.challenge.championPlace([] {
        devserver::Request r;
        r.items = {{"WFType", "1"}, {"GeneralId", "100001"}, {"PotIdx", "5"}};
        return r;
    }());
    l->btnBackMatch(nullptr);
    settle();
    EXPECT_EQ(sent(3600), ships + 1) << "a match started re-reads the championship";
    EXPECT_NE(ChampionShipData::instance()->timerOn, 0);
    EXPECT_NE(l->getAnimation(0), nullptr);
    EXPECT_NE(l->getAnimation(1), nullptr);
    // A start value, so that the check after the fight shows who set the battle type.
    StaticData::instance()->battleType = 1;
    const int steps = sent(3603);
    // The match is followed in two parts: ten seconds bring the rival and end the search
    // animations, and five more reach the deadline, where the 3650 goes out.
    play(10000);
    EXPECT_EQ(sent(3603), steps + 1) << "the rival at d = 5";
    EXPECT_EQ(l->getAnimation(0), nullptr) << "the search is over";
    EXPECT_EQ(l->getAnimation(1), nullptr);
    play(5000);
    EXPECT_EQ(sent(3650), 1);
    EXPECT_EQ(StaticData::instance()->battleType, UnrealChampionshipLayer::kBattleType);
    Scene* scene = SceneControl::instance()->getCCScene();
    ASSERT_NE(scene->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    // Read before the battle is left, because the way back offers the reward and sets short2 to 0.
    const bool won = ChampionShipData::instance()->short2 > 0;
    SceneControl::instance()->changeLayer(2);
    settle();
    EXPECT_EQ(anywhere<SignInLayer>() != nullptr, won) << "the reward window only when one is pending";
    EXPECT_EQ(ChampionShipData::instance()->short2, 0);

    // A fight long after the deadline is not fetched: a fresh 3600 instead.
    ChampionShipData::instance()->timerOn = 1;
    // endsAt counts whole seconds of the wall clock, hence the division of the microseconds; minus
    // 5 puts the deadline five seconds into the past.
    ChampionShipData::instance()->endsAt = static_cast<int32_t>(clock_.wallMicros() / 1000000) - 5;
    answer(3603, [] {
        wire::WireWriter w;
        // The result byte 0 makes this an accepted step with a fight in it, so the passed deadline
        // is what keeps the 3650 from being sent.
        w.u8(0).wstr("").wstr("late").i32(0).wstr("X").i32(0).i16(1).wstr("").wstr("").i16(1).i32(1);
        return w.bytes();
    }());
    const int fights = sent(3650), lists = sent(3600);
    l->btnBackDoMatch(nullptr);
    settle();
    EXPECT_EQ(sent(3650), fights);
    EXPECT_EQ(sent(3600), lists + 1);
}

// Checks which pot a point belongs to, then drags a hero from the grid to a pot, out of the
// formation again and from the grid into nothing, and compares the 3601 requests and the server's
// pots.
TEST_F(ChampionshipTest, DroppedHeroesTakeTheLastPotUnderThemOrLeaveTheFormation) {
    UnrealChampionshipLayer* l = open();
    ASSERT_NE(l, nullptr);
    // The rectangles of pots 1 and 4 (k = 0 and 3) overlap at x 140..141.
    const struct {
        Point p;
        int pot;
    } drops[] = {{Point(141, 230), 1}, {Point(110, 230), 4}, {Point(150, 160), 2}, {Point(30, 100), 9},
                 {Point(1, 300), 0},   {Point(400, 20), 0}};
    // Pot numbers start at 1 and 0 means no pot, while potRect counts from 0: potRect(0) is pot 1
    // and potRect(4) is pot 5.
    for (const auto& d : drops) EXPECT_EQ(l->checkResultPotId(d.p), d.pot) << d.p.x << "," << d.p.y;
    // Overlap: the later pot wins.
    const Rect a = l->potRect(0), b = l->potRect(3);
    EXPECT_TRUE(a.intersectsRect(b));

    // A grid hero onto pot 5, then from the pot out of every pot: PotIdx 0.
    const Rect cell = l->cellRect(0);
    const Point inCell(cell.origin.x + 20, cell.origin.y + 20);
    const Rect pot5 = l->potRect(4);
    const Point onPot5(pot5.origin.x + 30, pot5.origin.y + 30);
    downAt(l, Point(inCell.x, inCell.y));
    // The finger rests so that the long press can pick the hero up; the two asserts make sure the
    // drag has begun before the move.
    runFrames(200);
    ASSERT_NE(l->getDraggedGeneral(), 0);
    ASSERT_NE(l->getDragSprite(), nullptr);
    moveAt(l, Point(onPot5.x, onPot5.y));
    upAt(l, Point(onPot5.x, onPot5.y));
    settle();
    EXPECT_EQ(valueOf(3601, "PotIdx"), "5");
    EXPECT_EQ(valueOf(3601, "WFType"), "1");
    // Looks into the server's formation for WFType 1, so the drop is proved by its effect and not
    // just by the request.
    EXPECT_EQ(full_.challenge.championPots(1).count(5), 1u);
    EXPECT_EQ(l->getDragSprite(), nullptr);
    downAt(l, Point(onPot5.x, onPot5.y));
    runFrames(200);
    // Lifted away from the pots without a move in between: the lift's own point decides where the
    // hero lands.
    upAt(l, Point(20, 300));
    settle();
    EXPECT_EQ(valueOf(3601, "PotIdx"), "0");
    EXPECT_TRUE(full_.challenge.championPots(1).empty());
    // A grid hero dropped outside the pots sends nothing.
    const int places = sent(3601);
    // This hero comes from the grid and holds no pot, so there is nothing to take out of the
    // formation.
    downAt(l, Point(inCell.x, inCell.y));
    runFrames(200);
    upAt(l, Point(20, 300));
    settle();
    EXPECT_EQ(sent(3601), places);
    // A refused place shows its message.
    answer(3601, refusal("The formation cannot change now."));
    downAt(l, Point(inCell.x, inCell.y));
    runFrames(200);
    upAt(l, Point(onPot5.x, onPot5.y));
    settle();
    EXPECT_EQ(toastText(), "The formation cannot change now.");
}

TEST_F(ChampionshipTest, EndingADragStopsOnlyTheLongPressAndTheTabSwitchStopsThePoll) {
    answer(3600, ship(true, 30, 0, 3));
    UnrealChampionshipLayer* l = open();
    ASSERT_NE(l, nullptr);
    // The canned reply was needed for opening alone; the tab switch below should be answered by
    // the server's own state.
    restoreChallenges();
    ASSERT_NE(l->getActionByTag(UnrealChampionshipLayer::kTagPoll), nullptr);
    ChampionShipData::instance()->byte2 = 1;
    downAt(l, Point(300, 100));
    // No frames run between touch and lift, so the long press has no time to fire and is ended
    // while still waiting.
    upAt(l, Point(300, 100));
    EXPECT_NE(l->getActionByTag(UnrealChampionshipLayer::kTagPoll), nullptr) << "the poll goes on";
    showTab(window_, 1);
    EXPECT_EQ(l->getActionByTag(UnrealChampionshipLayer::kTagPoll), nullptr) << "stopped with its tab";
    // The second tab reads the same 3600 with WFType 2, where the first tab uses 1.
    EXPECT_EQ(valueOf(3600, "WFType"), "2");
}

TEST_F(ChampionshipTest, CutRepliesShowAMessageAndStartNothing) {
    UnrealChampionshipLayer* l = open();
    ASSERT_NE(l, nullptr);
    const std::string incomplete = "The server's answer was incomplete. Nothing was changed.";
    const struct {
        // Bodies with zero bytes are built with an explicit length, since a plain literal would
        // end at the first zero.
        int id;
        std::string body;
        std::string toast;
    } cuts[] = {{3601, "", incomplete}, {3602, "", incomplete}, {3603, "", incomplete},
                {3603, std::string("\0\0\0\4\0", 5), incomplete}, {3650, "", ""}, {3650, std::string("\1", 1), ""}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.id);
        answer(c.id, c.body);
        const int ships = sent(3600);
        // Reset for each case, so a battle started by one reply cannot hide behind the value left
        // by another.
        StaticData::instance()->battleType = 1;
        switch (c.id) {
            // 3601 and 3650 are sent past the layer, while 3602 and 3603 go through its buttons.
            // The layer must not take the first two for answers to its own requests and re-read
            // the championship.
            case 3601: GameAction::Instance()->Action3601(100001, 5, 1); break;
            case 3602: l->btnBackMatch(nullptr); break;
            case 3603: l->btnBackDoMatch(nullptr); break;
            default: GameAction::Instance()->Action3650("x"); break;
        }
        settle();
        if (c.id == 3601 || c.id == 3650) {
            EXPECT_EQ(sent(3600), ships) << "not this screen's request";
        }
        EXPECT_EQ(StaticData::instance()->battleType, 1) << "no battle";
        CCTipsLayer::freeInstance();
    }
    // This screen's own 3650, cut: nothing starts, the championship is read again.
    answer(3603, [] {
        wire::WireWriter w;
        // An accepted step with a fight, so that the layer itself goes on to ask for the 3650 that
        // is cut.
        w.u8(0).wstr("").wstr("champ-x").i32(0).wstr("X").i32(0).i16(1).wstr("").wstr("").i16(1).i32(1);
        return w.bytes();
    }());
    answer(3650, std::string("\1", 1));
    // A deadline 30 seconds ahead keeps the fight from counting as late, which would skip the
    // 3650.
    ChampionShipData::instance()->endsAt = static_cast<int32_t>(clock_.wallMicros() / 1000000) + 30;
    const int ships = sent(3600), fights = sent(3650);
    l->btnBackDoMatch(nullptr);
    settle();
    EXPECT_EQ(sent(3650), fights + 1);
    EXPECT_EQ(sent(3600), ships + 1);
    EXPECT_EQ(StaticData::instance()->battleType, 1);
    EXPECT_EQ(toastText(), "") << "a failed fight shows nothing";
}

TEST_F(ChampionshipTest, TheGridHasWholePagesOfNine) {
    // Cells are rounded up to full pages with at least one page: 0 heroes still give 9 cells, 9
    // fit exactly, 10 need a second page (18) and 19 a third (27).
    const struct {
        int heroes, cells;
    } cases[] = {{0, 9}, {9, 9}, {10, 18}, {19, 27}};
    for (const auto& c : cases) {
        answer(3600, ship(false, 0, 0, c.heroes));
        UnrealChampionshipLayer* l = open();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getGrid()->getAllCount(), c.cells) << c.heroes;
        window_->closeModalLayer(true, true);
        settle();
    }
}

// Opens with a pending reward of 2, which turns the match button into the receive button. Taking
// it clears short2 and brings the match button back, so it cannot be offered twice.
TEST_F(ChampionshipTest, ThePendingRewardIsOfferedOnceAndTheCardBarIsClamped) {
    answer(3600, ship(false, 0, 2, 3));
    UnrealChampionshipLayer* l = open();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(hasText(l->getButtonNode(), "ReceiveReward"));
    l->btnBackReward(nullptr);
    settle();
    EXPECT_NE(anywhere<SignInLayer>(), nullptr);
    EXPECT_EQ(ChampionShipData::instance()->short2, 0);
    EXPECT_TRUE(hasText(l->getButtonNode(), "Match"));
    EXPECT_FLOAT_EQ(l->getCardClip()->getContentSize().width, 40) << "4 of 10 cards";
}

// Plays a listed battle from the third tab, then reopens the window with a reply that has a hint
// in place of finalists.
TEST_F(ChampionshipTest, DecisiveBattlesListFinalistsAndReplayOnlyTheirOwnFights) {
    window_ = openWindow<UnrealChampionshipModel>(40);
    ASSERT_NE(window_, nullptr);
    showTab(window_, 2);
    auto* top = dynamic_cast<TopChampionshipLayer*>(window_->shownTabLayer());
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->getFinalistList(), nullptr);
    ASSERT_NE(top->getBattleList(), nullptr);
    EXPECT_EQ(top->numberOfCellsInTableView(top->getFinalistList()), 3u);
    EXPECT_EQ(top->numberOfCellsInTableView(top->getBattleList()), 2u);
    CCListViewCell* battle = top->getBattleList()->cellAtIndex(0);
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(hasText(battle, "Grey Lotus"));
    // Set beforehand so that the later check shows the replay has put its own battle type here.
    StaticData::instance()->battleType = 1;
    top->tableCellTouched(top->getBattleList(), battle);
    settle();
    EXPECT_EQ(valueOf(3650, "BattleID"), "final-1-1");
    EXPECT_EQ(StaticData::instance()->battleType, TopChampionshipLayer::kBattleType);
    SceneControl::instance()->changeLayer(2);
    settle();

    // The hidden championship tab ignores that 3650; a hint hides the battles.
    auto* ship1 = dynamic_cast<UnrealChampionshipLayer*>(window_->tabLayer(0));
    ASSERT_NE(ship1, nullptr);
    wire::WireWriter w;
    // Names no finalists but does carry one battle record beside the hint, so the missing battle
    // list below is not due to an empty reply.
    w.i16(0).wstr("The finals begin on Sunday.").i16(1).i16(1).i32(0).wstr("X").u8(1).wstr("b").recordEnd();
    answer(3605, w.bytes());
    // The lists are built from the 3605 reply, so the window is closed and opened again to read
    // the canned one.
    window_->closeModalLayer(true, true);
    settle();
    window_ = openWindow<UnrealChampionshipModel>(40);
    showTab(window_, 2);
    top = dynamic_cast<TopChampionshipLayer*>(window_->shownTabLayer());
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(hasText(top, "The finalists are not known yet."));
    EXPECT_TRUE(hasText(top, "The finals begin on Sunday."));
    EXPECT_EQ(top->getBattleList(), nullptr);
}

}  // namespace
}  // namespace challenge_test
