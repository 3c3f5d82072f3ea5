// The bloody-battle tower against the devserver: the entry page in the
// activities hub with its tries, the floor window with its armies, the
// bonus offer and the fifth floor's reward, a floor's fight and the return
// from it, and the ranking with its profile button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Array.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"
#include "game/GameUI/BloodyBattleLayer/BloodyBattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/data/BattleData.h"
#include "game/data/BloodyDiffData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace formation_test {
namespace {

// Drives the tower's windows by calling their button handlers and watches three things: what they
// show, which requests the devserver received and which toasts appeared. bloody() is the server's
// own record of the current player, so a change to it reaches a window only with the next answer,
// which is why tests write the record, send 1765 or 1766 and then settle. openEntry() comes before
// openFloor(), as the floor window belongs to the entry page. Counts from sent() run on through a
// test, so they are stored before the step under test and compared afterwards. Replies that the
// server would not give by itself come from script() and setFault().
class BloodyTowerWindowTest : public FormationTest {
protected:
    nlohmann::json& bloody() { return full_.players.current()["bloody"]; }
    // Goes through the activities hub as a player would. The click handler is given just the
    // scroll, so the tab must be selected before it is called. Returns null when the hub did not
    // open or tab 3 is not the tower's page.
    BloodyBattleLayer* openEntry() {
        MainCityScene::openModelByModelId(20);
        settle();
        auto* hub = dynamic_cast<ActivitiesModel*>(topWindow());
        if (!hub || !hub->getTabSingleScroll()) return nullptr;
        hub->getTabSingleScroll()->setSelectIndex(3);
        hub->singleScrollClick(hub->getTabSingleScroll());
        settle();
        return dynamic_cast<BloodyBattleLayer*>(hub->tabLayer(3));
    }
    // Null when something else is on top afterwards: without tries the hub stays there and the
    // cast fails. entry itself must not be null.
    DifficultyLayer* openFloor(BloodyBattleLayer* entry) {
        entry->btnBattleCallBack(nullptr);
        settle();
        return dynamic_cast<DifficultyLayer*>(topWindow());
    }
    // The floor asked for again after the record was changed.
    void reload(DifficultyLayer*) {
        GameAction::Instance()->ActionRequest(1766);
        settle();
    }
    // The last toast's text.
    static std::string lastToast() {
        // Toasts come joined by bars, so "a|b" gives "b", and a text without a bar is returned
        // whole. This lets a test check its newest toast while earlier ones are still in the list.
        const std::string all = toastText();
        const size_t bar = all.rfind('|');
        return bar == std::string::npos ? all : all.substr(bar + 1);
    }
    // Counts buttons only: seen moves on after the cast has succeeded, so labels and pictures
    // among the children do not shift the index. An index past the last button gives null.
    static CCButton* choice(DifficultyLayer* f, int index) {
        int seen = 0;
        for (Node* n : each<Node>(f->choices()->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(n); b && seen++ == index) return b;
        return nullptr;
    }
    // Finds a choice by the value it carries. Null means that no popup is open or that the value
    // is not on a button, which is how a bonus shown grey is recognised.
    static CCButton* popupButton(DifficultyLayer* f, int value) {
        if (!f->popup()) return nullptr;
        for (Node* n : each<Node>(f->popup()->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(n); b && b->getButtonTagVal() == value) return b;
        return nullptr;
    }
    // A missing node or one of another type gives an empty text, so a comparison fails with a
    // message instead of crashing on a null pointer.
    static std::string text(Node* n) {
        auto* l = dynamic_cast<LabelTTF*>(n);
        return l ? l->getString() : std::string();
    }
    // The windows go first and get time to finish, while the base fixture they depend on is still
    // up.
    void TearDown() override {
        TabModelLayer::freeInstance();
        settle();
        FormationTest::TearDown();
    }
};

TEST_F(BloodyTowerWindowTest, TheEntryPageShowsTheDayAndOpensTheFloorOnlyWithTries) {
    BloodyBattleLayer* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    // Opening the page asks for its figures once by itself.
    EXPECT_EQ(sent(1765), 1);
    EXPECT_EQ(entry->triesLeft(), 3);
    EXPECT_EQ(entry->triesLabel()->getString(), "3");
    EXPECT_EQ(entry->usedLabel()->getString(), "0");
    EXPECT_EQ(entry->resultText(), strFormatChecked(CCLocalizedString("DESC_RESULT_OF_BLOODY_BATTLE_TODAY"), 0, 0));

    // No tries: the tip, nothing opens.
    bloody()["tries"] = 0;
    bloody()["bestPassed"] = 4;
    bloody()["bestStars"] = 9;
    GameAction::Instance()->ActionRequest(1765);
    settle();
    EXPECT_EQ(entry->triesLabel()->getString(), "0");
    // Derived from the tries left: three a day, none left, so three used.
    EXPECT_EQ(entry->usedLabel()->getString(), "3");
    EXPECT_EQ(entry->resultText(), strFormatChecked(CCLocalizedString("DESC_RESULT_OF_BLOODY_BATTLE_TODAY"), 4, 9));
    // Kept for comparison: if nothing opens, the hub must still be the top window after the
    // button.
    TabModelLayer* hub = topWindow();
    entry->btnBattleCallBack(nullptr);
    settle();
    EXPECT_EQ(topWindow(), hub);
    EXPECT_EQ(entry->difficultyLayer(), nullptr);
    EXPECT_EQ(toastText(), CCLocalizedString("DESC_OF_NO_BLOODY_TIMES"));

    // With a try the floor window opens; closing it refreshes the page and
    // lets the window go.
    bloody()["tries"] = 1;
    // The page decides by the figures of its last answer, so the new try has to be fetched before
    // the button can open the floor.
    GameAction::Instance()->ActionRequest(1765);
    settle();
    DifficultyLayer* floor = openFloor(entry);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(entry->difficultyLayer(), floor);
    // Stored just before closing, so the one request more can come from nothing but the window's
    // end.
    const int asked = sent(1765);
    // Changed while the floor window is open, so the text below can show 5 only if closing it
    // fetched the figures anew. The stars stay at 9.
    bloody()["bestPassed"] = 5;
    floor->closeModalLayer(true, true);
    advance(300);
    EXPECT_EQ(sent(1765), asked + 1);
    EXPECT_EQ(entry->resultText(), strFormatChecked(CCLocalizedString("DESC_RESULT_OF_BLOODY_BATTLE_TODAY"), 5, 9));
    // The page must let go of its pointer, or the next press would meet a window that has already
    // been closed.
    EXPECT_EQ(entry->difficultyLayer(), nullptr);
    EXPECT_EQ(topWindow(), hub);

    // The ranking likewise.
    entry->btnRankCallBack(nullptr);
    settle();
    RankLayer* rank = entry->rankLayer();
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(topWindow(), rank);
    rank->closeModalLayer(true, true);
    advance(300);
    EXPECT_EQ(entry->rankLayer(), nullptr);
}

TEST_F(BloodyTowerWindowTest, TheFloorShowsItsArmiesAndAnArmyOpensTheEditor) {
    DifficultyLayer* floor = openFloor(openEntry());
    ASSERT_NE(floor, nullptr);
    // One request for the floor, and the offer is asked for separately, only when the answer says
    // that a bonus is owed.
    EXPECT_EQ(sent(1766), 1);
    EXPECT_EQ(sent(1770), 0) << "no bonus owed";
    EXPECT_EQ(floor->floorLabel()->getString(), "001");
    EXPECT_EQ(text(floor->toRewardLabel()), "5");
    const struct {
        float x;
        int army;
        const char* title;
    } rows[] = {{132, 1, "EASY_BATTLE"}, {240, 2, "MIDDLE_BATTLE"}, {348, 3, "BLODDY_BATTLE"}};
    for (int i = 0; i < 3; ++i) {
        CCButton* b = choice(floor, i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_FLOAT_EQ(b->getPositionX(), rows[i].x);
        EXPECT_EQ(b->getButtonTagVal(), rows[i].army);
        // A button carries two numbers: its tag is the floor and its tag value the army. The
        // handler needs both for the request.
        EXPECT_EQ(b->getTag(), 1) << "the floor to fight";
    }
    // No fourth button, so the three rows above are the full choice.
    EXPECT_EQ(choice(floor, 3), nullptr);

    // Index 1 is the middle button with army 2, which explains BloodyId=2 in the request below.
    floor->btnBattleCallBack(choice(floor, 1));
    settle();
    auto* editor = dynamic_cast<EmbattleModel*>(topWindow());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getEmBattleOp(), 10);
    EXPECT_EQ(sentWith(1769, "FloorId=1&BloodyId=2"), 1);

    // The fight: the editor closes, the floor window plays it and comes back through freshLayer.
    GameAction::Instance()->Action1767(1, 2);
    settle();
    EXPECT_EQ(StaticData::instance()->battleType, 9);
    Scene* scene = SceneControl::instance()->getCCScene();
    EXPECT_TRUE(scene && scene->getChildByTag(SceneControl::kTagBattleLayer));
    // The scene change remembers the floor window as the place to return to, which is what leads
    // back into freshLayer() after the fight.
    EXPECT_EQ(SceneControl::instance()->getTargetOfChangedScene(), floor);
    const BattleData* b = BattleData::instance();
    EXPECT_FALSE(b->side1.generals.empty());
    EXPECT_EQ(b->battlesLeft, 1) << "the floor fought";
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the id begins with "bloody-".
    EXPECT_EQ(b->battleGuid.rfind("bloody-", 0), 0u);
}

TEST_F(BloodyTowerWindowTest, TheReturnFromAFightGoesOnOrClosesByGrade) {
    // The grades on both sides of the border: up to 5 the climb goes on, from 6 it ends. -1 ends
    // it as well, so a simple comparison with 5 would not be enough.
    const struct {
        int grade;
        bool closes;
    } rows[] = {{1, false}, {5, false}, {6, true}, {-1, true}};
    for (const auto& row : rows) {
        BloodyBattleLayer* entry = openEntry();
        ASSERT_NE(entry, nullptr);
        DifficultyLayer* floor = openFloor(entry);
        ASSERT_NE(floor, nullptr);
        // Stored after the window has opened, since opening already asks for the floor once and
        // each round adds to the same counter.
        const int asked = sent(1766);
        BattleData::forceInstance()->grade = static_cast<int8_t>(row.grade);
        floor->freshLayer();
        advance(300);
        EXPECT_EQ(entry->difficultyLayer() == nullptr, row.closes) << row.grade;
        // Going on asks for the floor again; closing sends nothing for it.
        EXPECT_EQ(sent(1766), asked + (row.closes ? 0 : 1)) << row.grade;
        // Clears the windows so that the next row starts from a newly opened hub, whichever way
        // this one ended.
        TabModelLayer::freeInstance();
        settle();
    }
}

TEST_F(BloodyTowerWindowTest, AFightWithoutARecordPlaysNothingAndAsksForTheFloor) {
    DifficultyLayer* floor = openFloor(openEntry());
    ASSERT_NE(floor, nullptr);
    // A marker: a fight that is played sets 9 here, so finding 1 at the end proves that none was
    // started.
    StaticData::instance()->battleType = 1;
    // Refused: another floor than the one to fight.
    floor->btnBattleCallBack(choice(floor, 0));
    settle();
    int asked = sent(1766);
    // Floor 4 is asked for while the record stands at floor 1, so the server refuses with a
    // message of its own.
    GameAction::Instance()->Action1767(4, 41);
    settle();
    EXPECT_EQ(lastToast(), "This is not the floor to fight.");
    EXPECT_EQ(sent(1766), asked + 1);
    EXPECT_EQ(StaticData::instance()->battleType, 1);
    // A body cut inside the record.
    for (const std::string& body : {wire::WireWriter().u8(0).i8(2).bytes(), std::string()}) {
        floor->btnBattleCallBack(choice(floor, 0));
        settle();
        // The status is 200, so the transport reports success and the window has to notice the
        // short body itself.
        server_.script(1767, {200, wire::replyBody(1767, body)});
        // Taken after the army's button was pressed, so the difference below belongs to the failed
        // fight.
        asked = sent(1766);
        GameAction::Instance()->Action1767(1, 1);
        settle();
        EXPECT_EQ(lastToast(), CCLocalizedString("REPLY_INCOMPLETE"));
        EXPECT_EQ(sent(1766), asked + 1);
        EXPECT_EQ(StaticData::instance()->battleType, 1);
        EXPECT_NE(floor->getModalLayer(), nullptr) << "the floor window stays";
    }
}

TEST_F(BloodyTowerWindowTest, AnOwedBonusIsOfferedAndPaidOnlyWhenAffordable) {
    DifficultyLayer* floor = openFloor(openEntry());
    ASSERT_NE(floor, nullptr);
    // Floor 1 is passed with no bonus chosen yet, so one is owed for it while floor 2 is the next
    // to fight.
    bloody()["floor"] = 2;
    bloody()["passed"] = 1;
    bloody()["chosen"] = 0;
    bloody()["offer"] = 1;
    bloody()["starsLeft"] = 4;
    bloody()["starsGot"] = 4;
    reload(floor);
    // The offer is asked for by the floor already passed, 1, not by the floor to fight, 2.
    EXPECT_EQ(sentWith(1770, "FloorId=1"), 1);
    ASSERT_NE(floor->popup(), nullptr);
    EXPECT_FALSE(floor->rewardPopupOpen());
    EXPECT_EQ(floor->offered(), (std::vector<int16_t>{11, 12, 13}));
    // Costs 2, 4 (all the stars left) and 6.
    EXPECT_NE(popupButton(floor, 11), nullptr);
    EXPECT_NE(popupButton(floor, 12), nullptr);
    // Six stars against four left: the bonus is on display but cannot be pressed.
    EXPECT_EQ(popupButton(floor, 13), nullptr) << "shown grey";

    floor->btnAdditionCallBack(popupButton(floor, 12));
    settle();
    EXPECT_EQ(sentWith(1771, "BonusId=12"), 1);
    EXPECT_EQ(floor->popup(), nullptr);
    // Labels are tagged by the bonus's kind, counted from kTagBonusBase. The purchase raised kind
    // 2 to 10%, and kind 1 next to it must stay at zero.
    EXPECT_EQ(text(floor->bonusPanel()->getChildByTag(DifficultyLayer::kTagBonusBase + 2)), "10%");
    EXPECT_EQ(text(floor->bonusPanel()->getChildByTag(DifficultyLayer::kTagBonusBase + 1)), "0%");
    // The price of 4 used up the 4 stars left.
    EXPECT_EQ(text(floor->starsLeftLabel()), "0");
    EXPECT_EQ(sent(1770), 1) << "nothing owed any more";

    // Closing the offer chooses nothing; a refusal shows its message.
    bloody()["chosen"] = 0;
    // With the choice reset the server owes the bonus again, so the popup returns for the second
    // half of the test.
    reload(floor);
    // Value 0 is the popup's way out: it is sent as a choice like the others, with BonusId=0.
    ASSERT_NE(popupButton(floor, 0), nullptr);
    floor->btnAdditionCallBack(popupButton(floor, 0));
    settle();
    EXPECT_EQ(sentWith(1771, "BonusId=0"), 1);
    EXPECT_EQ(floor->popup(), nullptr);
    // Sent without a popup, when the offer has just been settled, so the answer is the server's
    // refusal.
    GameAction::Instance()->Action1771(0);
    settle();
    EXPECT_EQ(lastToast(), "No bonus is offered now.");
}

TEST_F(BloodyTowerWindowTest, TheFifthFloorsRewardIsTakenFromItsPopup) {
    DifficultyLayer* floor = openFloor(openEntry());
    ASSERT_NE(floor, nullptr);
    bloody()["floor"] = 6;
    bloody()["passed"] = 5;
    bloody()["chosen"] = 0;
    // The fifth floor leaves a reward and a bonus owed at once, and the popup shows one at a time.
    bloody()["offer"] = 5;
    reload(floor);
    EXPECT_TRUE(floor->rewardPopupOpen());
    EXPECT_EQ(sent(1770), 0) << "the reward first";
    // Read from the server's record and not from the screen, so the check below proves that the
    // coins were really paid.
    const int64_t coins = full_.players.current()["summary"].value("coins", 0);
    const int asked = sent(1766);
    ASSERT_NE(floor->popup()->getChildByTag(DifficultyLayer::kTagReceive), nullptr);
    floor->btnReceiveCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1772), 1);
    EXPECT_EQ(full_.players.current()["summary"].value("coins", 0), coins + 500);
    // Taking the reward asks for the floor again, and that answer leads on to the bonus.
    EXPECT_EQ(sent(1766), asked + 1);
    // Then the owed bonus of the fifth floor.
    EXPECT_EQ(sentWith(1770, "FloorId=5"), 1);
    ASSERT_NE(floor->popup(), nullptr);
    EXPECT_FALSE(floor->rewardPopupOpen());
}

TEST_F(BloodyTowerWindowTest, TheRankingListsThePlayersAndOpensAProfile) {
    BloodyBattleLayer* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    // Set before the ranking is opened, because the list's first answer already carries it.
    bloody()["yesterdayRank"] = 7;
    entry->btnRankCallBack(nullptr);
    settle();
    RankLayer* rank = entry->rankLayer();
    ASSERT_NE(rank, nullptr);
    ASSERT_EQ(rank->list()->getCellCount(), 3u);
    EXPECT_EQ(rank->yesterdayLabel()->getString(), strFormatChecked(CCLocalizedString("RANK_OF_YESTERDAY_D"), 7));
    EXPECT_EQ(rank->todayLabel()->getString(), strFormatChecked(CCLocalizedString("RANK_OF_TODAY_D"), 0));
    auto* look = dynamic_cast<CCButton*>(rank->list()->getCellAtIndex(0)->getChildByTag(RankLayer::kTagLookUp));
    ASSERT_NE(look, nullptr);
    // The button carries the player's user id, which the profile is then opened with.
    EXPECT_EQ(look->getButtonTagVal(), 601);
    rank->btnLookUpEmbattle(look);
    settle();
    auto* profile = dynamic_cast<PlayerModel*>(topWindow());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getCurTab(), 1) << "on its formation tab";
    // Closed again so that the ranking is back on top; the check after the id 0 depends on that.
    profile->closeModalLayer(true, true);
    advance(300);

    // A user id 0 looks up nothing; an empty ranking says so.
    wire::WireWriter one;
    // Today's rank, yesterday's rank and the number of rows come first, then one row that begins
    // with the user id, here 0.
    one.i32(2).i32(3).i32(1).i32(0).i16(4).i32(8).i32(12).i32(0).wstr("Nobody").recordEnd();
    server_.script(1768, {200, wire::replyBody(1768, one.bytes())});
    GameAction::Instance()->ActionRequest(1768);
    settle();
    ASSERT_EQ(rank->list()->getCellCount(), 1u);
    look = dynamic_cast<CCButton*>(rank->list()->getCellAtIndex(0)->getChildByTag(RankLayer::kTagLookUp));
    ASSERT_NE(look, nullptr);
    rank->btnLookUpEmbattle(look);
    settle();
    // Had a profile been opened, it would now be on top in place of the ranking.
    EXPECT_EQ(topWindow(), rank);
    // Ranks 5 and 6 with zero rows: the two labels must still be filled although the list is
    // empty.
    server_.script(1768, {200, wire::replyBody(1768, wire::WireWriter().i32(5).i32(6).i32(0).bytes())});
    GameAction::Instance()->ActionRequest(1768);
    settle();
    EXPECT_NE(rank->getChildByTag(RankLayer::kTagEmpty), nullptr);
    EXPECT_EQ(rank->todayLabel()->getString(), strFormatChecked(CCLocalizedString("RANK_OF_TODAY_D"), 5));
    EXPECT_EQ(rank->yesterdayLabel()->getString(), strFormatChecked(CCLocalizedString("RANK_OF_YESTERDAY_D"), 6));
}

TEST_F(BloodyTowerWindowTest, CutRepliesAndFailuresChangeNothing) {
    BloodyBattleLayer* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    // 1765 cut inside its second figure: the rest reads as zeros.
    server_.setFault(1765, devserver::Fault{0, devserver::FaultMode::Truncate, 7});
    GameAction::Instance()->ActionRequest(1765);
    settle();
    EXPECT_EQ(entry->triesLeft(), 0);
    EXPECT_EQ(entry->triesLabel()->getString(), "0");
    // The default fault lifts the cut. The figures then have to be fetched again, as the zero
    // tries read before would keep the floor from opening.
    server_.setFault(1765, devserver::Fault{});
    GameAction::Instance()->ActionRequest(1765);
    settle();
    DifficultyLayer* floor = openFloor(entry);
    ASSERT_NE(floor, nullptr);

    // A bonus owed; the claim's reply cut before its result byte is a refusal.
    bloody()["floor"] = 2;
    bloody()["passed"] = 1;
    bloody()["chosen"] = 0;
    bloody()["offer"] = 1;
    bloody()["starsLeft"] = 2;
    reload(floor);
    ASSERT_NE(popupButton(floor, 11), nullptr);
    // Set before the button is pressed, so that it applies to the claim's own reply.
    server_.setFault(1771, devserver::Fault{0, devserver::FaultMode::Truncate, 4});
    const int asked = sent(1766);
    floor->btnAdditionCallBack(popupButton(floor, 11));
    settle();
    EXPECT_EQ(lastToast(), CCLocalizedString("REPLY_INCOMPLETE"));
    EXPECT_EQ(sent(1766), asked) << "nothing asked again";
    // A failed claim leaves the window as it is.
    server_.setFault(1772, devserver::Fault{0, devserver::FaultMode::Http500, 0});
    floor->btnReceiveCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1766), asked);
    EXPECT_NE(floor->getModalLayer(), nullptr);

    // Bonuses of kinds outside 1 to 3 have no label; the others show theirs.
    wire::WireWriter climb;
    climb.i16(0).i16(2).i32(0).i32(0).i16(3).i32(0).i16(0);
    // Three bonuses as pairs of kind and percentage: (0, 7), (4, 9) and (3, 15). Just the last has
    // a kind with a label, and it must be read correctly although it follows the two that are
    // passed over.
    climb.i16(3).i16(0).i16(7).recordEnd().i16(4).i16(9).recordEnd().i16(3).i16(15).recordEnd();
    climb.i16(1).i32(0).i16(0).i16(0).i32(0).wstr("").i16(0).i16(1);
    server_.script(1766, {200, wire::replyBody(1766, climb.bytes())});
    reload(floor);
    EXPECT_EQ(text(floor->bonusPanel()->getChildByTag(DifficultyLayer::kTagBonusBase + 3)), "15%");
    EXPECT_EQ(text(floor->bonusPanel()->getChildByTag(DifficultyLayer::kTagBonusBase + 1)), "0%");
    EXPECT_EQ(floor->bonusPanel()->getChildByTag(DifficultyLayer::kTagBonusBase + 4), nullptr);
    EXPECT_EQ(floor->popup(), nullptr) << "no bonus owed";

    // The window closed while its floor is asked for.
    server_.setFault(1766, devserver::Fault{300, devserver::FaultMode::None, 0});
    reload(floor);
    // A second press while the floor window exists must give the same window and not stack another
    // on top.
    entry->btnBattleCallBack(nullptr);
    DifficultyLayer* second = entry->difficultyLayer();
    ASSERT_EQ(second, floor) << "one floor window at a time";
    floor->closeModalLayer(true, true);
    // Twice the delay, so a late answer has time to arrive after the window was closed and must do
    // no harm then.
    advance(600);
    EXPECT_EQ(entry->difficultyLayer(), nullptr);
}

}  // namespace
}  // namespace formation_test
