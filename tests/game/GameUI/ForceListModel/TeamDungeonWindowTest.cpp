// The team dungeon and its room against the devserver: the chapters and
// stages, the silent poll with its stops, applying and cancelling, the
// award with its glitter, the replay; in the room the ticks, the slots, the
// hired fighters' price, the refresh lock and the start with its line-up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/TeamForceLayer/TeamForceLayer.h"
#include "game/GameUI/TeamForceLayer/TeamOperaLayer.h"
#include "game/data/MainCityData.h"
#include "game/data/StaticData.h"
#include "game/data/TeamCreateData.h"
#include "game/data/TeamMemberData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace formation_test {
namespace {

// Plays the team dungeon window and the room that opens over it by calling their callbacks, on a
// clock the tests move by hand. open gives the window, and openRoom creates a team for the
// selected stage and gives the room. The window asks for 3520 at intervals, but the room and the
// reward popup each hold that poll, so several tests count requests before and after a wait.
// closeAll takes the windows down from the top until none is left.
class TeamDungeonWindowTest : public FormationTest {
protected:
    // A reference into the server's record: a value set before open() is part of the first state
    // the window receives.
    nlohmann::json& team() { return full_.players.current()["team"]; }
    TeamForceLayer* open() {
        MainCityScene::openModelByModelId(TeamForceLayer::kModule);
        settle();
        window_ = dynamic_cast<TeamForceLayer*>(topWindow());
        return window_;
    }
    // The new room is found as the top window once the reply has settled. If none opened, the
    // dungeon window is still on top and the cast gives null.
    TeamOperaLayer* openRoom(TeamForceLayer* w) {
        w->creatTeam(nullptr);
        settle();
        return dynamic_cast<TeamOperaLayer*>(topWindow());
    }
    void closeAll() {
        while (TabModelLayer* t = topWindow()) {
            t->closeModalLayer(true, true);
            // Lets the close take effect before topWindow is asked again; the loop ends only when
            // no window is left.
            settle();
        }
    }
    TeamForceLayer* window_ = nullptr;
};

TEST_F(TeamDungeonWindowTest, ChaptersStagesAndTheSilentPoll) {
    TeamForceLayer* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sentWith(3520, "ForceId=0"), 1);
    ASSERT_EQ(TeamCreateData::instance()->rooms.size(), 2u);
    EXPECT_NE(w->chapterButton(0), nullptr);
    EXPECT_NE(w->chapterButton(1), nullptr);
    ASSERT_NE(w->stageGrid(), nullptr);
    EXPECT_EQ(w->stageGrid()->getAllCount(), 3);
    // The first stage is open: create and apply are enabled, cancel hidden.
    ASSERT_NE(w->createButton(), nullptr);
    EXPECT_FALSE(w->createButton()->isDisabled());
    EXPECT_FALSE(w->applyButton()->isDisabled());
    EXPECT_FALSE(w->cancelButton()->isVisible());
    EXPECT_EQ(w->opponentGrid()->getAllCount(), 2);
    EXPECT_EQ(w->rewardGrid()->getAllCount(), 2);
    EXPECT_TRUE(w->lookButton()->isDisabled()) << "no battle to watch yet";
    EXPECT_TRUE(w->awardButton()->isDisabled());
    EXPECT_FALSE(w->glittering());

    // Every 10 s a 3520 goes out.
    EXPECT_TRUE(w->polling());
    const int before = sent(3520);
    // Half a second over the interval: enough for one poll, while a second would need 20 s.
    advance(10500);
    EXPECT_EQ(sent(3520), before + 1);

    // A locked stage: create disabled, apply shown and disabled.
    w->stageGrid()->setSelectIndex(1);
    w->gridScrollClick(w->stageGrid());
    EXPECT_EQ(w->selectedStage(), 1);
    EXPECT_TRUE(w->createButton()->isDisabled());
    EXPECT_TRUE(w->applyButton()->isVisible());
    EXPECT_TRUE(w->applyButton()->isDisabled());

    // The second chapter.
    w->chooseChapter(w->chapterButton(1));
    settle();
    EXPECT_EQ(w->selectedChapter(), 1);
    EXPECT_EQ(w->stageGrid()->getAllCount(), 2);

    // Off the scene the poll stops (the scheduler held the window before).
    closeAll();
    EXPECT_FALSE(TeamForceLayer::isShownOnTop(w));
    const int after = sent(3520);
    // Long enough for two polls at 10 s each, had the timer gone on.
    advance(25000);
    EXPECT_EQ(sent(3520), after);
}

TEST_F(TeamDungeonWindowTest, ApplyAndCancelFollowTheServer) {
    TeamForceLayer* w = open();
    ASSERT_NE(w, nullptr);
    // The callbacks are called without a sender; the request takes its numbers from the selection,
    // here chapter 21 and stage 2101.
    w->applyTeam(nullptr);
    settle();
    EXPECT_EQ(sentWith(3522, "OpType=1&ForceId=21&BuduiID=2101"), 1);
    EXPECT_FALSE(w->applyButton()->isVisible());
    EXPECT_TRUE(w->cancelButton()->isVisible());
    w->cancelTeam(nullptr);
    settle();
    EXPECT_EQ(sentWith(3522, "OpType=2&ForceId=21&BuduiID=2101"), 1);
    EXPECT_TRUE(w->applyButton()->isVisible());
    // A refusal (nothing to cancel) changes nothing.
    w->cancelTeam(nullptr);
    settle();
    EXPECT_TRUE(w->applyButton()->isVisible());
    EXPECT_FALSE(w->cancelButton()->isVisible());
    closeAll();
}

TEST_F(TeamDungeonWindowTest, TheRoomFillsItsSlotsAndStartsTheFight) {
    TeamForceLayer* w = open();
    ASSERT_NE(w, nullptr);
    TeamOperaLayer* room = openRoom(w);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(sentWith(3521, "ForceId=21&BuduiID=2101"), 1);
    EXPECT_FALSE(w->polling()) << "the room stops the poll";
    // Three slots with the player in the first, so two more members are needed before the start is
    // enabled.
    ASSERT_EQ(room->slots().size(), 3u);
    EXPECT_EQ(room->filledSlots(), 1) << "the player";
    ASSERT_EQ(room->applicants().size(), 3u);
    ASSERT_NE(room->startButton(), nullptr);
    EXPECT_TRUE(room->startButton()->isDisabled());
    // The refresh waits 5 s.
    ASSERT_NE(room->refreshButton(), nullptr);
    EXPECT_TRUE(room->refreshButton()->isDisabled());
    // Just past the 5 s lock, so the button must have come back by itself.
    advance(5500);
    EXPECT_FALSE(room->refreshButton()->isDisabled());

    // Ticks: two applicants fill the team; a third tick does nothing.
    for (int i : {0, 1, 2}) ASSERT_NE(room->tickBox(i), nullptr) << i;
    // Applicants take the free slots in order: after these two ticks the slots hold 501, 502 and
    // 503.
    room->checkCallBack(room->tickBox(0));
    room->checkCallBack(room->tickBox(1));
    EXPECT_EQ(room->filledSlots(), 3);
    EXPECT_FALSE(room->startButton()->isDisabled());
    // The team is full, so the tick must not stay either: byte1 is the applicant's tick mark and
    // remains 0.
    room->checkCallBack(room->tickBox(2));
    EXPECT_EQ(room->applicants()[2].byte1, 0);
    // Unticking empties that slot; ticking another fills the first empty one.
    room->checkCallBack(room->tickBox(0));
    EXPECT_EQ(room->filledSlots(), 2);
    EXPECT_TRUE(room->startButton()->isDisabled());
    // Unticking 502 left 501, empty, 503. Applicant 504 goes into that gap and not to the end,
    // which gives the line-up 0:501, 1:504, 1:503; the leading number is 0 for the player and 1
    // for an applicant.
    room->checkCallBack(room->tickBox(2));
    EXPECT_EQ(room->slots()[1].userId, room->applicants()[2].userId);
    EXPECT_EQ(TeamOperaLayer::lineUp(room->slots()), "0:501|1:504|1:503");

    // Values outside the list and slot tags outside 0-2 do nothing.
    CCButton* stray = CCButton::buttonWithFiles(nullptr, nullptr, nullptr, nullptr, nullptr, "Arial", 12, false, -128);
    ASSERT_NE(stray, nullptr);
    // The nearest values on either side of the three applicants, which would be indexes 3 and -1.
    for (int v : {TeamOperaLayer::kTagTick + 3, TeamOperaLayer::kTagTick - 1}) {
        stray->setButtonTagVal(v);
        room->checkCallBack(stray);
    }
    // The same two edges for the slots.
    for (int v : {TeamOperaLayer::kTagSlotButton + 3, TeamOperaLayer::kTagSlotButton - 1}) {
        stray->setButtonTagVal(v);
        room->downCallBack(stray);
    }
    EXPECT_EQ(room->filledSlots(), 3);

    // Taking out an applicant unticks them.
    stray->setButtonTagVal(TeamOperaLayer::kTagSlotButton + 2);
    room->downCallBack(stray);
    EXPECT_EQ(room->filledSlots(), 2);
    EXPECT_EQ(room->applicants()[1].byte1, 0);

    // A hired fighter for the slot: price 50 with none hired yet.
    MainCityData::instance()->premium = 60;
    // The button still carries the tag of slot 2, emptied just above. The hire only raises a
    // question; nobody is placed until that is confirmed.
    room->summonCallBack(stray);
    ASSERT_EQ(topWindow(), room);
    CCAlertLayer* alert = nullptr;
    room->pressSure(alert);  // no alert of its own: nothing
    EXPECT_EQ(room->filledSlots(), 2);
    closeAll();
}

TEST_F(TeamDungeonWindowTest, HiredFightersCostThePriceTimesTheirNumber) {
    // The price is 50 times the number of hired fighters including the new one: 50 for the first,
    // 100 for the second. Each price is tried with one coin too few and with the exact sum.
    const struct {
        int premium;
        int hiredBefore;
        bool placed;
    } cases[] = {{49, 0, false}, {50, 0, true}, {99, 1, false}, {100, 1, true}};
    for (const auto& c : cases) {
        // Each case opens a new window and room, so the count of hired fighters starts from none.
        TeamForceLayer* w = open();
        ASSERT_NE(w, nullptr);
        TeamOperaLayer* room = openRoom(w);
        ASSERT_NE(room, nullptr);
        CCButton* slot = CCButton::buttonWithFiles(nullptr, nullptr, nullptr, nullptr, nullptr, "Arial", 12, false, -128);
        // Ample for the hires that only prepare the case; the balance under test is set after
        // them.
        MainCityData::instance()->premium = 1000;
        for (int k = 0; k < c.hiredBefore; ++k) {
            // Fills from slot 1 upwards. Slot 2 is kept for the measured hire, so hiredBefore can
            // be 1 at most.
            slot->setButtonTagVal(TeamOperaLayer::kTagSlotButton + 1 + k);
            room->summonCallBack(slot);
            // pressSure acts only on the room's own alert, so the one just raised is passed back
            // to it.
            room->pressSure(room->lastAlert());
        }
        ASSERT_EQ(room->filledSlots(), 1 + c.hiredBefore);
        MainCityData::instance()->premium = c.premium;
        slot->setButtonTagVal(TeamOperaLayer::kTagSlotButton + 2);
        room->summonCallBack(slot);
        // With too little money the last alert is the one tagged kTagNoMoney, and pressing it must
        // place nobody.
        room->pressSure(room->lastAlert());
        EXPECT_EQ(room->filledSlots(), 1 + c.hiredBefore + (c.placed ? 1 : 0)) << c.premium;
        EXPECT_EQ(room->lastAlert() && room->lastAlert()->getTag() == TeamOperaLayer::kTagNoMoney, !c.placed);
        closeAll();
    }
}

TEST_F(TeamDungeonWindowTest, AWonFightLeavesAnAwardAndABattleToWatch) {
    TeamForceLayer* w = open();
    ASSERT_NE(w, nullptr);
    TeamOperaLayer* room = openRoom(w);
    ASSERT_NE(room, nullptr);
    room->checkCallBack(room->tickBox(0));
    room->checkCallBack(room->tickBox(1));
    room->startCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(3523), 1);
    // The line-up travels URL-encoded: %3a is a colon and %7c a bar, so this reads
    // 0:501|1:502|1:503.
    EXPECT_EQ(sentWith(3523, "ForceId=21&BuduiID=2101&LineUp=0%3a501%7c1%3a502%7c1%3a503"), 1);
    EXPECT_EQ(StaticData::instance()->battleType, 2);
    EXPECT_EQ(topWindow(), w) << "the room closed";
    // One request came from opening the window, so the second must follow the room's closing.
    EXPECT_GE(sent(3520), 2) << "the window asks again when the room closes";
    settle();
    // The award glitters; claiming it takes the glitter away.
    ASSERT_EQ(TeamCreateData::instance()->byte1, 1);
    EXPECT_FALSE(w->awardButton()->isDisabled());
    EXPECT_TRUE(w->glittering());
    EXPECT_FALSE(w->lookButton()->isDisabled());
    w->awardCallBack(nullptr);
    settle();
    // The claim goes out as 3020 like the tower's chest, but with OpType=3 and no floor or army.
    EXPECT_EQ(sentWith(3020, "ForceId=0&BuduiId=0&OpType=3"), 1);
    EXPECT_FALSE(w->glittering());
    EXPECT_TRUE(w->awardButton()->isDisabled());
    EXPECT_EQ(TeamCreateData::instance()->byte1, 0);
    EXPECT_FALSE(w->createButton()->isDisabled()) << "the stage is open";
    // The replay: type 2 and the state again.
    StaticData::instance()->battleType = 1;
    const int asked = sent(3520);
    w->lookBattle(nullptr);
    settle();
    EXPECT_EQ(sent(3524), 1);
    EXPECT_EQ(StaticData::instance()->battleType, 2);
    EXPECT_GE(sent(3520), asked + 1);
    closeAll();
}

TEST_F(TeamDungeonWindowTest, ARewardsPopupHoldsThePollUntilTheTouchMoves) {
    TeamForceLayer* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->rewardGrid()->getAllCount(), 0);
    w->rewardGrid()->setSelectIndex(0);
    // The start of a touch on a reward opens its popup and holds the poll until that popup is
    // gone.
    w->gridScrollBegin(w->rewardGrid());
    CCModalLayer* popup = w->rewardPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getParent(), nullptr) << "on the scene";
    EXPECT_FALSE(w->polling());
    // One popup at a time; the stage grid opens none.
    w->gridScrollBegin(w->rewardGrid());
    w->gridScrollBegin(w->stageGrid());
    EXPECT_EQ(w->rewardPopup(), popup);
    const int before = sent(3520);
    // Longer than the 10 s interval, so a poll left running would show.
    advance(12000);
    EXPECT_EQ(sent(3520), before) << "no poll while the popup is open";
    // A move on another grid leaves it; one on the rewards closes it.
    w->gridScrollMove(w->stageGrid());
    EXPECT_EQ(w->rewardPopup(), popup);
    w->gridScrollMove(w->rewardGrid());
    EXPECT_EQ(w->rewardPopup(), nullptr);
    EXPECT_TRUE(w->polling());
    // The wait counts from the popup's closing: 10.5 s bring exactly one poll, and none is made up
    // for the time it was held.
    advance(10500);
    EXPECT_EQ(sent(3520), before + 1);
    // A reward index beyond the list opens nothing.
    w->rewardGrid()->setSelectIndex(50);
    w->gridScrollBegin(w->rewardGrid());
    EXPECT_EQ(w->rewardPopup(), nullptr);
    EXPECT_TRUE(w->polling());
    closeAll();
}

TEST_F(TeamDungeonWindowTest, ThePendingDungeonGuideWaitsForATouchAnywhere) {
    // Has to be set before open(), as the guide comes up with the window.
    MainCityData::instance()->pendingGuideId = TeamForceLayer::kGuide;
    TeamForceLayer* w = open();
    ASSERT_NE(w, nullptr);
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getNoveiceGuideId(), TeamForceLayer::kGuide);
    EXPECT_EQ(guide->getDelegate(), w);
    EXPECT_TRUE(guide->getTouchAnyWhere());
    guide->getDelegate()->touchNewbieGuide();
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    closeAll();
    NewbieGuideLayer::freeInstance();
}

TEST_F(TeamDungeonWindowTest, CutOrRefusedClaimAndApplyChangeNothing) {
    // The award is put in the record beforehand, so the window opens with the glitter on and no
    // fight is needed.
    team()["award"] = 1;
    TeamForceLayer* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->glittering());
    wire::WireWriter cutList;
    // Announces two entries but ends after a single number, so the reader runs out in the middle
    // of the list.
    cutList.u8(0).wstr("Reward received.").i16(2).i32(101);
    wire::WireWriter refused;
    // A complete reply whose first byte, 1, marks a refusal; the empty body in the loop is the
    // third way to fail.
    refused.u8(1).wstr("No award.").i16(0);
    for (const std::string& body : {std::string(), cutList.bytes(), refused.bytes()}) {
        advance(3500);  // the last tip gone
        // The scripted reply stands in for the server's own handling, so the award in the record
        // stays at 1, as checked after the loop.
        server_.script(3020, devserver::Reply{200, wire::replyBody(3020, body)});
        w->awardCallBack(nullptr);
        settle();
        EXPECT_NE(toastText(), "") << body.size();
        EXPECT_TRUE(w->glittering()) << body.size();
        EXPECT_FALSE(w->awardButton()->isDisabled()) << body.size();
        EXPECT_EQ(TeamCreateData::instance()->byte1, 1) << body.size();
    }
    EXPECT_EQ(team()["award"], 1) << "nothing taken";
    wire::WireWriter no;
    no.u8(1).wstr("Not now.");
    for (const std::string& body : {std::string(), no.bytes()}) {
        advance(3500);
        server_.script(3522, devserver::Reply{200, wire::replyBody(3522, body)});
        // Counted after the 3.5 s wait, during which the regular poll may have sent a 3520 of its
        // own.
        const int asked = sent(3520);
        w->applyTeam(nullptr);
        settle();
        EXPECT_NE(toastText(), "") << body.size();
        EXPECT_EQ(sent(3520), asked) << "a failed apply asks nothing more";
        EXPECT_TRUE(w->applyButton()->isVisible());
        EXPECT_FALSE(w->cancelButton()->isVisible());
    }
    // Closed while its claim is on the way: the answer finds no window.
    w->awardCallBack(nullptr);
    closeAll();
    settle();
    EXPECT_EQ(topWindow(), nullptr);
}

// The glitter has one child per step along the border, each side shortened by 4: 120 x 40 gives 2
// x (116 + 36) = 304. At 3 x 3 the shortened sides are negative and no child is made.
TEST_F(TeamDungeonWindowTest, TheGlitterRunsRoundTheButton) {
    Node* g = TeamForceLayer::makeGlitter(Size(120, 40));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getChildrenCount(), 2u * (116 + 36));
    Node* tiny = TeamForceLayer::makeGlitter(Size(3, 3));
    EXPECT_EQ(tiny->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace formation_test
