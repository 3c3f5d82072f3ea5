// The arena against the devserver's ladder: the opponents with the own row,
// the tries and their purchase, the fights that swap ranks, the log, the
// ranking reward with its one pending refresh, and the ranking popup.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "ChallengeTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/ArenaModel/ArenaLayer.h"
#include "game/GameUI/ArenaModel/ArenaModel.h"
#include "game/GameUI/ArenaModel/ChallengeNodeInfo.h"
#include "game/GameUI/ArenaModel/HeroRankLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/ArenaData.h"
#include "game/data/MainCityData.h"
#include "game/data/StaticData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace challenge_test {
namespace {

// A ladder of one opponent and the own entry, the reward refreshing in refresh seconds.
std::string ladder(int32_t refresh) {
    // The leading numbers go out in the order the arena reads them, so a field moved here shifts
    // what follows it. The closing i16(2) is the row count and has to match the two records
    // written below.
    wire::WireWriter w;
    w.i32(4200).i32(120).i32(5).i32(5).u8(0).i32(20).u8(0).i32(refresh).i32(30).i32(500).i32(20).i16(2);
    w.u8(1).i16(1).i32(70001).wstr("Old Wen").wstr("h100002").i16(30).u8(0).i32(9800).i32(1).recordEnd();
    // The first byte sets the own entry apart: it is 3 here and 1 for the opponent above. The list
    // without an own entry further down writes 1 in its six rows.
    w.u8(3).i16(1).i32(501).wstr("Lord Aren").wstr("h100001").i16(12).u8(0).i32(4200).i32(30).recordEnd();
    // A count of 0 stands for the log, so the reply ends complete without a fight in it.
    w.i16(0);
    return w.bytes();
}

// Drives the arena by calling its button callbacks directly, then compares three places: the
// requests the devserver received, the server's own world in full_, and the widgets. Opening the
// window sends the list request, so a canned reply or a pending guide has to be in place before
// open().
class ArenaTest : public ChallengeTest {
protected:
    // Keeps the window in window_ for the tests that change tabs or check the guide's delegate,
    // and hands back the tab it shows. The result is null when the window did not open or its
    // shown tab is not the arena, so callers assert it first.
    ArenaLayer* open() {
        window_ = openWindow<ArenaModel>(19);
        return window_ ? dynamic_cast<ArenaLayer*>(window_->shownTabLayer()) : nullptr;
    }
    // Null when the list is missing or the cell is of another class. Look a row up again after a
    // refresh: the same index may then hold another player.
    static ChallengeNodeInfo* row(ArenaLayer* a, unsigned i) {
        CCMyListView* list = a->getOpponentList();
        return list ? dynamic_cast<ChallengeNodeInfo*>(list->getCellAtIndex(i)) : nullptr;
    }
    static std::string text(ArenaLayer* a, int key) { return textOf(a->widget(key)); }
    // The null check ends this helper and not the test that called it. It settles afterwards, so
    // the reply has been handled before the caller reads the screen or the counters.
    void tapChallenge(ChallengeNodeInfo* r) {
        ASSERT_NE(r, nullptr);
        r->btnOfChallengeCallBack(nullptr);
        settle();
    }
    // Going back to layer 2 takes the battle off the scene and brings the arena back with the
    // ladder as it stands after the fight.
    void leaveBattle() {
        SceneControl::instance()->changeLayer(2);
        settle();
    }
    ArenaModel* window_ = nullptr;
};

// Reads the devserver's own world, with no canned reply. The own entry sits at index 4 of six, and
// later tests rely on that place and on rank 30.
TEST_F(ArenaTest, TheLadderShowsTheOpponentsAroundTheOwnRowAndAnEmptyLog) {
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sent(3051), 1);
    EXPECT_EQ(valueOf(3053, "Index"), "0");
    ASSERT_EQ(a->getOpponentList()->getCellCount(), 6u);
    EXPECT_EQ(row(a, 0)->getPlayerName(), "Old Wen");
    EXPECT_EQ(row(a, 0)->getRank(), 1);
    EXPECT_EQ(row(a, 4)->getPlayerName(), "Lord Aren") << "the own entry at rank 30";
    EXPECT_EQ(row(a, 4)->getRank(), 30);
    EXPECT_EQ(row(a, 4)->getLevel(), 12);
    EXPECT_EQ(text(a, ArenaLayer::kKeyTriesText), "5/5");
    EXPECT_EQ(text(a, ArenaLayer::kKeyRank), "30");
    EXPECT_EQ(text(a, ArenaLayer::kKeyPopularity), "120");
    EXPECT_EQ(text(a, ArenaLayer::kKeyStrength), "4200");
    auto* reward = dynamic_cast<CCButton*>(a->widget(ArenaLayer::kTagReward));
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->isVisible());
    EXPECT_FALSE(reward->isDisabled()) << "the first reward is ready";
    ASSERT_NE(a->getNoHistoryLabel(), nullptr);
    EXPECT_EQ(textOf(a->getNoHistoryLabel()), "No fights yet");
    // Six rows of 64 in a view of 256: the own row (index 4) goes to the top
    // as far as the list lets it.
    CCListView* view = a->getOpponentList()->getListView();
    // By the list's geometry the top stands at 256 - 6 * 64 = -128. Four rows down add 4 * 64 =
    // 256, which gives 128, and the offset stops at 0.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0) << "as far down as the list goes";
}

// The expected offsets follow min(0, view - count * cell + own * cell). With ten rows and the own
// one at index 3 that is 256 - 640 + 192 = -192; with six rows and index 5 it is 192, held at 0.
TEST_F(ArenaTest, TheOwnRowOffsetFitsScrollsAndClamps) {
    const struct {
        float view, cell;
        int count, own;
        float offset;
    } cases[] = {
        {256, 64, 6, 0, -128},  // the top row: the list's lowest offset
        {256, 64, 6, 1, -64},   // one row down
        {256, 64, 6, 2, 0},     // the last four rows: as far as it goes
        {256, 64, 6, 5, 0},     // the bottom row: clamped at 0
        {256, 64, 10, 3, -192},
        {256, 64, 4, 0, 0},     // all fit: nothing to scroll
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ArenaLayer::ownRowOffset(c.view, c.cell, c.count, c.own), c.offset)
            << c.count << " rows, own " << c.own;

    // A list without an own entry is not scrolled.
    wire::WireWriter w;
    w.i32(1).i32(2).i32(5).i32(5).u8(0).i32(0).u8(0).i32(0).i32(9).i32(0).i32(0).i16(6);
    for (int i = 0; i < 6; ++i)
        w.u8(1).i16(1).i32(100 + i).wstr("P").wstr("h100001").i16(1).u8(0).i32(1).i32(i + 1).recordEnd();
    w.i16(0);
    // Has to be set before open(), which sends the 3051 request that this list answers.
    answer(3051, w.bytes());
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getOpponentList()->getCellCount(), 6u);
    CCListView* view = a->getOpponentList()->getListView();
    // 256 - 384 = -128, the same offset as an own row at index 0 would give, so the six names are
    // needed: with four rows or fewer the top and the bottom would both be 0.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 256 - 64 * 6) << "the top, where a fresh list stands";
}

// Walks through the three states of the purchase: a price above 0 with a question, a price of 0
// with a plain notice, and a refusal by the server. The tries shown come from the list read again
// after a purchase, which is why the 3051 requests are counted too.
TEST_F(ArenaTest, TheTriesAlertOffersThePurchaseOnlyWithAPrice) {
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    a->btnsOfArenaLayerCallBack(a->getChildByTag(ArenaLayer::kTagTries));
    ASSERT_NE(a->getAlert(), nullptr);
    EXPECT_TRUE(hasText(a->getAlert(), "Buy one more arena try for 20 ZEV coins?"));
    // The alert's confirmation sends the purchase; opening the alert has sent none, as the count
    // of 1 below shows.
    a->getAlert()->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(3056), 1);
    EXPECT_EQ(toastText(), "You bought one more try.");
    EXPECT_EQ(text(a, ArenaLayer::kKeyTriesText), "6/5");
    EXPECT_EQ(sent(3051), 2) << "a purchase re-reads the arena";
    EXPECT_EQ(MainCityData::instance()->premium, 500) << "no window subtracts a price";
    // Removes the toast so that a later toastText() cannot be satisfied by the old message.
    CCTipsLayer::freeInstance();

    // The second purchase is the last: then the price is 0.
    a->btnsOfArenaLayerCallBack(a->getChildByTag(ArenaLayer::kTagTries));
    a->getAlert()->sureCallBack(nullptr);
    settle();
    CCTipsLayer::freeInstance();
    // The price arrives with the list that the second purchase made the arena read again, so this
    // holds only after the settle above.
    EXPECT_EQ(ArenaData::instance()->int5, 0);
    a->btnsOfArenaLayerCallBack(a->getChildByTag(ArenaLayer::kTagTries));
    ASSERT_NE(a->getAlert(), nullptr);
    EXPECT_TRUE(hasText(a->getAlert(), "No more arena tries can be bought today."));
    a->getAlert()->midCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(3056), 2) << "no request from the price-0 alert";

    // A refusal shows its message and re-reads nothing.
    const int lists = sent(3051);
    answer(3056, refusal("Not enough ZEV coins."));
    // Goes straight to the confirmation handler, because the alert at price 0 no longer leads to a
    // purchase request. The server's refusal still has to be handled there.
    a->pressSure(nullptr);
    settle();
    EXPECT_EQ(toastText(), "Not enough ZEV coins.");
    EXPECT_EQ(sent(3051), lists);
}

// Follows one fight from the tapped row to the request, the swap in the server's world, the battle
// layer and the ladder after the return. The rows of the second half are then bent by hand to
// reach the cases that must not start a battle.
TEST_F(ArenaTest, AChallengeSendsTheRowsRanksFightsAndComesBackToTheNewLadder) {
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    // Starts from a known value, so the battle type check below does not lean on what an earlier
    // test left behind.
    StaticData::instance()->battleType = 1;
    tapChallenge(row(a, 3));  // Young Pei at 29, a weak line-up
    // Ranking is the own rank and DefRanking the rank of the tapped row. The server compares them
    // with its ladder, as the stale rank at the end of this test shows.
    EXPECT_EQ(valueOf(3052, "Ranking"), "30");
    EXPECT_EQ(valueOf(3052, "DefQuHaoId"), "1");
    EXPECT_EQ(valueOf(3052, "DefUserId"), "70004");
    EXPECT_EQ(valueOf(3052, "DefRanking"), "29");
    EXPECT_EQ(valueOf(3052, "ForceAttack"), "0");
    EXPECT_EQ(StaticData::instance()->battleType, ArenaLayer::kBattleType);
    Scene* scene = SceneControl::instance()->getCCScene();
    ASSERT_NE(scene->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    // The server has settled the fight while the battle is still on screen: 30 and 29 change
    // places and one of the five tries is gone. The arena's labels are checked after leaving the
    // battle.
    EXPECT_EQ(full_.challenge.arenaRank(), 29) << "a win swaps the ranks";
    EXPECT_EQ(full_.challenge.arenaTriesLeft(), 4);
    leaveBattle();
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(text(a, ArenaLayer::kKeyRank), "29");
    EXPECT_EQ(text(a, ArenaLayer::kKeyTriesText), "4/5");
    // Indexes 3 and 4 have changed owners: the list stays in rank order, so the own entry moves up
    // to 29 and the beaten one takes 30.
    EXPECT_EQ(row(a, 3)->getPlayerName(), "Lord Aren");
    EXPECT_EQ(row(a, 4)->getPlayerName(), "Young Pei");
    EXPECT_EQ(a->getNoHistoryLabel(), nullptr) << "the log has the fight";
    ASSERT_EQ(a->getMessageList()->getCellCount(), 1u);
    EXPECT_TRUE(hasText(a->getMessageList()->getCellAtIndex(0), "You beat Young Pei and rose to rank 29."));

    // A row out of the list is ignored; a refused fight starts nothing.
    const int fights = sent(3052);
    // The callback finds its opponent through the index kept in the cell. With six rows 7 lies
    // past the end and -1 before the start, and both have to be turned away before a request is
    // sent.
    row(a, 0)->setIndexOfNodeInTableView(7);
    tapChallenge(row(a, 0));
    row(a, 0)->setIndexOfNodeInTableView(-1);
    tapChallenge(row(a, 0));
    EXPECT_EQ(sent(3052), fights);
    row(a, 0)->setIndexOfNodeInTableView(0);
    // The own rank is 29 by now, so this request does go out, unlike the two above, and it is the
    // server that refuses it. The battle layer must then stay absent.
    ArenaData::instance()->int7 = 12;  // a stale own rank
    tapChallenge(row(a, 0));
    EXPECT_EQ(sent(3052), fights + 1);
    EXPECT_EQ(toastText(), "The ranking has changed: look again.");
    EXPECT_EQ(scene->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
}

// Covers the claim and then the timer behind the next reward. The timer is an action on the reward
// button under one tag, which lets a new list replace the waiting refresh instead of adding
// another.
TEST_F(ArenaTest, TheRewardIsClaimedOnceAndOneRefreshWaitsForTheNext) {
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    auto* reward = dynamic_cast<CCButton*>(a->widget(ArenaLayer::kTagReward));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getActionByTag(ArenaLayer::kTagRefresh), nullptr) << "a countdown of 0 schedules nothing";
    // Taken before the claim to show that the claim's reply leaves the coins as they were.
    const int coins = MainCityData::instance()->coins;
    a->btnsOfArenaLayerCallBack(reward);
    settle();
    EXPECT_EQ(toastText(), "You received 500 coins.");
    CCTipsLayer::freeInstance();
    EXPECT_TRUE(reward->isDisabled());
    EXPECT_TRUE(reward->isVisible());
    EXPECT_EQ(MainCityData::instance()->coins, coins) << "the summary's own reply brings the coins";
    // The callback is called directly, so the button's disabled state does not stop it; the second
    // claim has to end in a message.
    a->btnsOfArenaLayerCallBack(reward);
    settle();
    EXPECT_EQ(toastText(), "The ranking reward is not ready yet.");
    CCTipsLayer::freeInstance();

    EXPECT_NE(reward->getActionByTag(ArenaLayer::kTagRefresh), nullptr) << "the next reward in an hour";

    // Every list replaces the pending refresh: one refresh when it is due.
    answer(3051, ladder(20));
    for (int i = 0; i < 3; ++i) {
        a->refresh();
        settle();
    }
    // Counted after the three lists, so what is added from here on comes from the countdown alone.
    const int lists = sent(3051);
    // 19 s lie short of the 20 s in the reply, and the next 1.3 s carry the clock past it. Three
    // waiting refreshes would have added three requests there.
    play(19000);
    EXPECT_EQ(sent(3051), lists);
    play(1300);
    EXPECT_EQ(sent(3051), lists + 1) << "three lists, one refresh";
    // The refresh just made was still answered with 20 s, so one more falls due within the 21 s.
    // That one reaches the server's own world, whose hour ends the quick series.
    restoreChallenges();
    play(21000);
    EXPECT_EQ(sent(3051), lists + 2) << "the refreshed list's own countdown";
    EXPECT_NE(reward->getActionByTag(ArenaLayer::kTagRefresh), nullptr) << "the world's hour";
}

// Runs the claim and the purchase through an empty body, a body of a single zero byte and a proper
// refusal. Each has to show some message and leave the ladder unread and the tries unchanged.
TEST_F(ArenaTest, CutAndRefusedRepliesShowAMessageAndKeepTheScreen) {
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    const int lists = sent(3051);
    for (int id : {3054, 3056}) {
        SCOPED_TRACE(id);
        // The zero byte needs its length given, since a plain literal would end at it and repeat
        // the empty case.
        for (const std::string& body : {std::string(), std::string("\0", 1), refusal("Closed today.")}) {
            answer(id, body);
            if (id == 3054) a->btnsOfArenaLayerCallBack(a->widget(ArenaLayer::kTagReward));
            else a->pressSure(nullptr);
            settle();
            EXPECT_FALSE(toastText().empty());
            CCTipsLayer::freeInstance();
        }
    }
    EXPECT_EQ(sent(3051), lists);
    EXPECT_EQ(text(a, ArenaLayer::kKeyTriesText), "5/5");
    // A cut list leaves zeros and empties, no crash.
    answer(3051, std::string("\1\0\0", 3));
    a->refresh();
    settle();
    EXPECT_EQ(a->getOpponentList()->getCellCount(), 0u);
}

// The popup asks for page 0 with ten entries, and the world has six to give. The canned replies
// then let the announced count and the records sent differ.
TEST_F(ArenaTest, TheRankingPopupListsTheFirstTenAndStopsAtTheEndOfTheList) {
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    a->btnsOfArenaLayerCallBack(a->getChildByTag(ArenaLayer::kTagRanking));
    settle();
    HeroRankLayer* rank = anywhere<HeroRankLayer>();
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(valueOf(6003, "PageIndex"), "0");
    EXPECT_EQ(valueOf(6003, "PageSize"), "10");
    ASSERT_EQ(rank->getList()->getCellCount(), 6u);
    EXPECT_TRUE(hasText(rank->getList()->getCellAtIndex(0), "Old Wen"));
    EXPECT_TRUE(hasText(rank->getList()->getCellAtIndex(4), "Lord Aren"));

    // A count above the list received, and a count of 0.
    const struct {
        int16_t count;
        int sent;
        unsigned rows;
    } cases[] = {{5, 2, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        wire::WireWriter w;
        // The last two numbers are the announced count and the number of records that really
        // follow. For {5, 2, 2} the popup must show two rows and not reach for three more.
        w.wstr("").i16(0).i16(0).i16(0).i16(c.count).i16(static_cast<int16_t>(c.sent));
        for (int i = 0; i < c.sent; ++i)
            w.i32(i + 1).i32(9).i16(1).wstr("X").wstr("").i16(3).u8(0).i16(0).wstr("").u8(0).i32(10).recordEnd();
        answer(6003, w.bytes());
        // The old popup has to go before the next one opens, or the search by class could find it
        // again with its former rows. The pointer is fetched anew for the same reason.
        rank->closeBtnCallBack(nullptr);
        settle();
        a->btnsOfArenaLayerCallBack(a->getChildByTag(ArenaLayer::kTagRanking));
        settle();
        rank = anywhere<HeroRankLayer>();
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->getList()->getCellCount(), c.rows) << c.count;
    }
}

TEST_F(ArenaTest, GuidesLeadFromTheArenaToItsDefenceFormation) {
    // Set before the window opens, because the guide is already up once open() returns.
    MainCityData::instance()->pendingGuideId = ArenaModel::kGuideArena;
    ArenaLayer* a = open();
    ASSERT_NE(a, nullptr);
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getNoveiceGuideId(), ArenaModel::kGuideArena);
    EXPECT_EQ(guide->getDelegate(), window_);
    // Touching the guide clears the pending id and moves on to the formation guide at index 1. The
    // guide is fetched again, as the old pointer may no longer be the one shown.
    window_->touchNewbieGuide();
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->checkGuideIndex(ArenaModel::kGuideFormation, 1));
    // Opening the formation tab is what reports the guide's progress to the server.
    showTab(window_, ArenaModel::kTabFormation);
    EXPECT_EQ(valueOf(1071, "NoviceType"), "6");
    EXPECT_EQ(valueOf(1071, "NoviceGuideId"), "1070");
}

}  // namespace
}  // namespace challenge_test
