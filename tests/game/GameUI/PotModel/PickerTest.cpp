// The three pickers and the break-through form against the devserver: when
// they show and when they go, what each HeroOpType and PotEntrance sends on
// a choice, what it reloads and that a refusal keeps the window open.
#include <httplib.h>

#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "CCKit/CCButton.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/HeroHouseLayer.h"
#include "game/GameUI/PotModel/MethodPotLayer.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/PotModel/PotModelDelegate.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/GeneralListData.h"
#include "game/protocol/GameAction.h"
#include "net/NetService.h"
#include "support/WireWriter.h"

#include <chrono>
#include <thread>

using namespace engine;

namespace storage_test {
namespace {

// Runs each picker from its entry call to the closed window. An enterPotModel call sends the list
// request, settle() lets the reply in and the window appears, choose() opens the popup on a cell,
// and press() sends the choice, which the tests read back with lastQuery(). Request counts are
// compared with a count taken shortly before the step under test, so earlier traffic does not
// matter. The table-driven tests must close the window and undo scripts or server state between
// rows, because a leftover window or a hero already placed would change the next row's result.
class PickerTest : public StorageTest {
protected:
    // Wears a piece through the devserver itself, as an earlier choice would.
    void wearDirectly(const std::string& what) {
        // A plain blocking HTTP request that bypasses GameAction and NetService: the server's
        // state changes, but no reply reaches the game's own data. The check below passes as soon
        // as a response arrives; what the response says is not looked at.
        httplib::Client client("127.0.0.1", server_.port());
        ASSERT_TRUE(client.Get("/game/?" + what));
    }
};

// Keeps each reported index in order, so one comparison with a vector checks both the value and
// that the report came exactly once.
struct Reporter : PotModelDelegate {
    void potModelCallBack(int index) override { reported.push_back(index); }
    std::vector<int> reported;
};

// Each entry's single tab at its table index; the break-through form needs
// no list request and lists heroes only.
TEST_F(PickerTest, EntriesShowTheirTabAtItsTableIndex) {
    const struct {
        const char* what;
        // A stored call rather than a made one, so that each picker opens inside the loop, after
        // the previous row's window is gone.
        std::function<void()> open;
        int tab;
    } rows[] = {
        {"hero", [] { PotModel::enterPotModelHero(kHeroOpEmptySlot, 0, 9); }, PotModel::kTabHeroes},
        {"equipment", [] { PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, 0, "", 1); },
         PotModel::kTabEquips},
        {"manual", [] { PotModel::enterPotModelMethod(1, 2, kPotEntranceHeroManualEmpty); }, PotModel::kTabManuals},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.open();
        // The request has been made but settle() has not yet run, so no reply has been handled. A
        // window counted here would have been shown without its list.
        EXPECT_EQ(TabModelLayer::openCount(), 0) << "shown before its list came";
        settle();
        PotModel* window = topStorage();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getCurTab(), row.tab);
        EXPECT_EQ(window->tabTitles().size(), 1u);
        EXPECT_EQ(window->getTabSingleScroll(), nullptr);
        // The equipment layer is looked up under tag 0, the hero and manual layers under their own
        // tab number.
        EXPECT_EQ(window->getShownLayer(), window->getChildByTag(row.tab == PotModel::kTabEquips ? 0 : row.tab));
        // The window was only looked at, so nothing has closed it. advance(200) lets the closing
        // finish before openCount() is read.
        window->closeModalLayer(true, true);
        advance(200);
        EXPECT_EQ(TabModelLayer::openCount(), 0);
    }

    // The break-through screen fills the hero list itself (here with 1026,
    // souls included) and builds the window.
    GameAction::Instance()->ActionRequest(1026);
    settle();
    // Without souls in the list, the later comparison of the grid with heroes.size() could not
    // show that souls are left out.
    ASSERT_FALSE(GeneralListData::instance()->souls.empty());
    // Taken after the test's own 1026, so that any further one must come from the window.
    const int before = sent(1026);
    Reporter reporter;
    auto* window = new PotModel();
    // Set before init() and loadPotModel(), so both run with the type already known.
    window->setheroOpType(kHeroOpBreakThrough);
    window->init();
    window->loadPotModel();
    window->setTabIndex(0, Point(0, 0), 0, false);
    // The delegate is a local object passed by address. It has to outlive the window, which the
    // button press further down closes.
    window->setPMDelegate(&reporter);
    settle();
    // The window was built from the heroes already held in GeneralListData and asked for nothing.
    EXPECT_EQ(sent(1026), before);
    EXPECT_EQ(window->getCurTab(), PotModel::kTabHeroes);
    // Souls are known to be present, so a grid that counted them would be larger than
    // heroes.size().
    EXPECT_EQ(shownGrid(window)->getAllCount(), static_cast<int>(GeneralListData::instance()->heroes.size()));
    choose(2);
    EXPECT_EQ(buttonCaptions(popup()), std::vector<std::string>{"Replace"});
    press(popup(), HeroHouseLayer::kTagRecruit);
    advance(200);
    // The cell's zero-based index comes back unchanged: choose(2) touches the third hero and 2 is
    // reported, once.
    EXPECT_EQ(reporter.reported, std::vector<int>{2});
    EXPECT_EQ(TabModelLayer::openCount(), 0);
    EXPECT_EQ(sent(1027), 0) << "the break-through picker only reports";
    EXPECT_EQ(sent(1026), before);
}

// A list without an entry to offer: the tip and no window.
TEST_F(PickerTest, NothingToOfferShowsTheTipAndNoWindow) {
    // Only pieces (catalogue type 202): they are never offered.
    wire::WireWriter pieces;
    // The reply holds one record, P1, so the tip has to come from passing over the piece and not
    // from an empty list.
    pieces.i16(30).i32(0).i16(1);
    pieces.wstr("P1").i32(201).i32(3).i16(1).wstr("").wstr("").i8(0).i32(0).i32(0).i32(0).recordEnd();
    pieces.i32(0).i16(0).i32(0).i16(0);
    // Souls but no hero.
    wire::WireWriter souls;
    // The first i16 is the number of heroes, 0, and the second the number of souls, 1. The reply
    // has content, yet nothing a hero picker may offer.
    souls.u8(0).i16(0).u8(0).i16(1).wstr("Soul").i32(604).i32(12).recordEnd();
    wire::WireWriter manuals;
    // A count of 0 and no records: the one body of the three that is really empty.
    manuals.i16(0);
    const struct {
        int id;
        std::string body;
        std::function<void()> open;
        const char* tip;
    } rows[] = {
        {1010, pieces.bytes(), [] { PotModel::enterPotModelEquip(kPotEntranceStrengthenEmpty, 0, "", 1); },
         "There is no equipment in your storage to wear."},
        {1026, souls.bytes(), [] { PotModel::enterPotModelHero(kHeroOpFormation1, 0, 1); },
         "There is no hero to choose."},
        {1700, manuals.bytes(), [] { PotModel::enterPotModelMethod(1, 1, kPotEntranceManualEmpty); },
         "There is no manual in your storage to wear."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // Must come before the picker opens, since opening it sends the request that this body
        // answers.
        script(row.id, row.body);
        row.open();
        settle();
        EXPECT_TRUE(toastSays(row.tip));
        EXPECT_EQ(TabModelLayer::openCount(), 0);
        dropToast();
        // Gone for good: its own list again opens nothing.
        unscript();
        // The devserver's normal lists do hold entries to offer, so a picker still listening would
        // open on this reply.
        if (row.id == 1010) GameAction::Instance()->Action1010(0, 0);
        if (row.id == 1026) GameAction::Instance()->ActionRequest(1026);
        if (row.id == 1700) GameAction::Instance()->Action1700(1);
        settle();
        EXPECT_EQ(TabModelLayer::openCount(), 0);
    }
}

// An error reply or a failed transfer while a picker waits drops it: no
// window then, and none later when another window's list comes.
TEST_F(PickerTest, ErrorsAndTimeOutsLeaveNoGhostWindow) {
    const struct {
        const char* what;
        int id;
        std::function<void()> open;
        // The same list request without a picker, as another window would make it.
        std::function<void()> again;
    } pickers[] = {
        {"hero", 1026, [] { PotModel::enterPotModelHero(kHeroOpEmptySlot, 0, 9); },
         [] { GameAction::Instance()->ActionRequest(1026); }},
        {"equipment", 1010, [] { PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, 0, "", 1); },
         [] { GameAction::Instance()->Action1010(0, 0); }},
        {"manual", 1700, [] { PotModel::enterPotModelMethod(1, 1, kPotEntranceHeroManualEmpty); },
         [] { GameAction::Instance()->Action1700(0); }},
    };
    for (const char* failure : {"error", "time-out"}) {
        for (const auto& p : pickers) {
            SCOPED_TRACE(std::string(p.what) + " " + failure);
            // Converted to std::string because == on two const char pointers compares addresses,
            // not text. The error arrives as a normal HTTP 200 reply with an error body, while the
            // other case breaks the transfer itself.
            if (std::string(failure) == "error")
                server_.script(p.id, devserver::Reply{200, wire::errorReply(0, "\xe3\x80\x90No\xe3\x80\x91#5")});
            else
                server_.setFault(p.id, devserver::Fault{0, devserver::FaultMode::Close, 0});
            p.open();
            settle();
            advance(100);
            // A failure may show as an alert or as a toast, so both are cleared whichever came.
            for (CCAlertLayer* alert : alerts()) alert->closeCallBack(nullptr);
            dropToast();
            EXPECT_EQ(TabModelLayer::openCount(), 0);
            unscript();
            // Sent after unscript(), so this time a good list arrives. A picker that had survived
            // the failure would show itself now.
            p.again();
            settle();
            EXPECT_EQ(TabModelLayer::openCount(), 0) << "a dropped picker showed itself";
        }
    }
}

// A waiting picker acts only on its own list: another list passes by.
TEST_F(PickerTest, AForeignListIsIgnored) {
    // The delay holds the 1010 reply back, so the 1026 reply overtakes it although it is requested
    // later.
    server_.setFault(1010, devserver::Fault{1000, devserver::FaultMode::None, 0});
    PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, 0, "", 1);
    // Clears the action flag while 1010 is still unanswered; the test needs both requests under
    // way at once.
    GameAction::Instance()->setIsAction(false);
    GameAction::Instance()->ActionRequest(1026);
    // The hero list comes first and passes the waiting picker by.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Pumps the network by hand instead of calling settle(), to stop at the moment when the heroes
    // are in and the equipment list is not. This relies on the hero list being empty at the start.
    // The limit of five seconds is real time, so a lost reply ends the loop instead of hanging it.
    while (GeneralListData::instance()->heroes.empty() && std::chrono::steady_clock::now() < until) {
        NetService::Instance()->handleLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Tells the arrival of the list from the loop merely running out of time.
    ASSERT_FALSE(GeneralListData::instance()->heroes.empty());
    EXPECT_EQ(TabModelLayer::openCount(), 0);
    // Now the delayed 1010 reply comes in, and the picker that ignored the heroes opens on it.
    settle();
    PotModel* window = topStorage();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getCurTab(), PotModel::kTabEquips);
    EXPECT_EQ(TabModelLayer::openCount(), 1);
}

// A waiting picker goes only when its own list fails: the error reply or
// the time-out of another request passes it by, and its list still shows it.
TEST_F(PickerTest, AnotherRequestsFailureLeavesAWaitingPickerWaiting) {
    for (const char* failure : {"error", "time-out"}) {
        SCOPED_TRACE(failure);
        // The picker's own list is only late, not broken; the failure set up next belongs to 1026
        // alone.
        server_.setFault(1010, devserver::Fault{2000, devserver::FaultMode::None, 0});
        if (std::string(failure) == "error")
            server_.script(1026, devserver::Reply{200, wire::errorReply(0, "\xe3\x80\x90No\xe3\x80\x91#5")});
        else
            server_.setFault(1026, devserver::Fault{0, devserver::FaultMode::Close, 0});
        PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, 0, "", 1);
        GameAction::Instance()->setIsAction(false);
        GameAction::Instance()->ActionRequest(1026);
        // The other request's failure comes first and is shown.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Ends on whichever sign of failure comes first, toast or alert, since the two failures
        // need not look the same.
        while (toastTexts().empty() && alerts().empty() && std::chrono::steady_clock::now() < until) {
            NetService::Instance()->handleLoop(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // At least one of the two must be there; otherwise the loop timed out and the failure was
        // never seen.
        ASSERT_FALSE(toastTexts().empty() && alerts().empty());
        EXPECT_EQ(TabModelLayer::openCount(), 0);
        for (CCAlertLayer* alert : alerts()) alert->closeCallBack(nullptr);
        dropToast();
        // The delayed equipment list arrives here, after the other request's failure has been
        // shown and cleared.
        settle();
        PotModel* window = topStorage();
        ASSERT_NE(window, nullptr) << "the picker dropped itself on another request's failure";
        EXPECT_EQ(window->getCurTab(), PotModel::kTabEquips);
        window->closeModalLayer(true, true);
        advance(200);
        // Removes the delay and the scripted error, so the time-out round starts with only its own
        // faults.
        unscript();
    }
}

// Every hero picker: the first button's caption, the 1027 it sends, the
// reload after success and the closed window; a refusal keeps it open.
// (3, 11 and 12 are the formation editor's modes 1, 10 and 2, called as the
// editor calls them.)
TEST_F(PickerTest, HeroOpTypes) {
    const struct {
        HeroOpType op;
        const char* caption;
        int actionType;
        int reload;  // 0: none
        // Null where the reload has no item worth checking; reloadValue is then unused.
        const char* reloadKey;
        int reloadValue;
    } rows[] = {
        {kHeroOpEmptySlot, "To battle", 1, 1045, "DefUserId", 0},
        {kHeroOpReplace, "Replace", 0, 1045, "DefUserId", 0},
        {kHeroOpFormation1, "To battle", 1, 1047, nullptr, 0},
        {kHeroOpFormation4, "To battle", 1, 3516, "FightType", 30010},
        {kHeroOpFormation7, "To battle", 1, 3516, "FightType", 31000},
        {kHeroOpFormation6, "To battle", 1, 3516, "FightType", 32000},
        {kHeroOpFormation5, "To battle", 1, 3516, "FightType", 30011},
        {kHeroOpFormation8, "To battle", 1, 3516, "FightType", 30012},
        {kHeroOpFormation9, "To battle", 1, 3516, "FightType", 30013},
        {kHeroOpFormation10, "To battle", 1, 0, nullptr, 0},
        {kHeroOpFormation2, "To battle", 1, 0, nullptr, 0},
        {kHeroOpFormation3, "To battle", 1, 3516, "FightType", 31000},
    };
    constexpr int kFreeHero = 100007;
    // Passed as int16_t, which 100001 does not fit: 100001 - 131072 = -31071, and that is the
    // OldGeneralId expected in the query. GeneralId carries the full 100007.
    constexpr int kLord = 100001;  // on card 1
    for (const auto& row : rows) {
        SCOPED_TRACE(row.op);
        // The previous row sent the free hero to battle, and a hero already in battle is refused,
        // so every row needs a fresh server state.
        resetStorage();
        const bool replace = row.actionType == 0;
        // Replacing targets card 1, where the lord stands; the other types fill slot 9, which has
        // no hero.
        const int card = replace ? 1 : 9;
        PotModel::enterPotModelHero(row.op, replace ? static_cast<int16_t>(kLord) : 0, card);
        settle();
        ASSERT_NE(topStorage(), nullptr);
        choose(heroIndex(kFreeHero));
        EXPECT_EQ(buttonCaptions(popup()), std::vector<std::string>{row.caption});
        // For a row without a reload there is no id to count, so the three counts below are
        // compared instead.
        const int reloadsBefore = row.reload ? sent(row.reload) : 0;
        const int reloads[] = {sent(1045), sent(1047), sent(3516)};
        press(popup(), HeroHouseLayer::kTagRecruit);
        // Covers the whole chain: the 1027, its answer and the reload that the answer sets off.
        settle();
        const std::string q = lastQuery(1027);
        EXPECT_EQ(item(q, "ActionType"), std::to_string(row.actionType));
        EXPECT_EQ(item(q, "CardBitId"), std::to_string(card));
        EXPECT_EQ(item(q, "OldGeneralId"), replace ? std::to_string(static_cast<int16_t>(kLord)) : "0");
        EXPECT_EQ(item(q, "GeneralId"), std::to_string(kFreeHero));
        if (row.reload) {
            EXPECT_EQ(sent(row.reload), reloadsBefore + 1);
            if (row.reloadKey) {
                EXPECT_EQ(item(lastQuery(row.reload), row.reloadKey), std::to_string(row.reloadValue));
            }
        } else {
            EXPECT_EQ(sent(1045), reloads[0]) << "no reload: the editor reloads when the window closes";
            EXPECT_EQ(sent(1047), reloads[1]);
            EXPECT_EQ(sent(3516), reloads[2]);
        }
        advance(200);
        EXPECT_EQ(TabModelLayer::openCount(), 0);
        dropToast();
    }

    // A hero already in battle is refused: the window and popup stay.
    resetStorage();
    PotModel::enterPotModelHero(kHeroOpEmptySlot, 0, 9);
    settle();
    // This hero is in battle already, so the server refuses the choice although the picker offers
    // it.
    choose(heroIndex(100002));
    press(popup(), HeroHouseLayer::kTagRecruit);
    settle();
    EXPECT_TRUE(toastSays("That hero is in battle already."));
    EXPECT_EQ(TabModelLayer::openCount(), 1);
    EXPECT_NE(popup(), nullptr);
}

// Every equipment and manual picker: caption, request items, reload and the
// closed window; a refusal keeps the window open.
TEST_F(PickerTest, PotEntrances) {
    const struct {
        PotEntrance entrance;
        const char* caption;
        // Also selects the picker: 0 opens the manuals, 1 wears into an empty place and 2 replaces
        // the worn piece E2.
        int opType;  // 1046's OpType; 0 for a manual (1701)
        int reload;
        const char* reloadKey;
    } rows[] = {
        {kPotEntranceHeroEquipEmpty, "Equip", 1, 1045, "DefUserId"},
        {kPotEntranceHeroEquipWorn, "Replace", 2, 1045, "DefUserId"},
        {kPotEntranceStrengthenEmpty, "Equip", 1, 1012, nullptr},
        {kPotEntranceStrengthenWorn, "Replace", 2, 1012, nullptr},
        {kPotEntranceHeroManualEmpty, "Equip", 0, 1045, "DefUserId"},
        {kPotEntranceHeroManualWorn, "Replace", 0, 1045, "DefUserId"},
        {kPotEntranceManualEmpty, "Equip", 0, 1710, nullptr},
        {kPotEntranceManualWorn, "Replace", 0, 1710, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entrance);
        resetStorage();
        const bool manual = row.opType == 0;
        // E2 has to be worn on the server before the picker names it as the old piece. The manual
        // rows need no such step, as the 1701 items checked here name no old manual.
        if (row.opType == 2)
            wearDirectly("ActionID=1046&OpType=1&CardBitId=1&OldStorageId=&NewStorageId=E2&ItemType=0");
        if (manual)
            PotModel::enterPotModelMethod(1, 2, row.entrance);
        else
            PotModel::enterPotModelEquip(row.entrance, 0, row.opType == 2 ? "E2" : "", 1);
        settle();
        ASSERT_NE(topStorage(), nullptr);
        // E1 is free in every equipment row, because only E2 was put on beforehand.
        choose(manual ? manualIndex("M1") : equipIndex("E1"));
        EXPECT_EQ(buttonCaptions(popup()), std::vector<std::string>{row.caption});
        const int reloadsBefore = sent(row.reload);
        // Read from the popup so that the same code serves both layers. The size check comes
        // before tags[0] is used and proves that a picker offers a single button.
        const std::vector<int> tags = buttonTags(popup());
        ASSERT_EQ(tags.size(), 1u);
        press(popup(), tags[0]);
        settle();
        if (manual) {
            const std::string q = lastQuery(1701);
            EXPECT_EQ(item(q, "CardBitID"), "1");
            EXPECT_EQ(item(q, "Index"), "2");
            EXPECT_EQ(item(q, "StorageId"), "M1");
        } else {
            const std::string q = lastQuery(1046);
            EXPECT_EQ(item(q, "OpType"), std::to_string(row.opType));
            EXPECT_EQ(item(q, "CardBitId"), "1");
            // The old id is empty when nothing is replaced: E2 is expected for OpType 2 and an
            // empty item for OpType 1.
            EXPECT_EQ(item(q, "OldStorageId"), row.opType == 2 ? "E2" : "");
            EXPECT_EQ(item(q, "NewStorageId"), "E1");
            EXPECT_EQ(item(q, "ItemType"), "0");
        }
        EXPECT_EQ(sent(row.reload), reloadsBefore + 1);
        if (row.reloadKey) {
            EXPECT_EQ(item(lastQuery(row.reload), row.reloadKey), "0");
        }
        advance(200);
        EXPECT_EQ(TabModelLayer::openCount(), 0);
        dropToast();
    }

    // A card slot without a hero is refused: the window stays.
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        resetStorage();
        // Slot 9 has no hero to wear anything, so the server answers with a refusal.
        if (manual)
            PotModel::enterPotModelMethod(9, 1, kPotEntranceManualEmpty);
        else
            PotModel::enterPotModelEquip(kPotEntranceStrengthenEmpty, 0, "", 9);
        settle();
        choose(manual ? manualIndex("M1") : equipIndex("E1"));
        press(popup(), buttonTags(popup()).at(0));
        settle();
        EXPECT_TRUE(toastSays("No hero in that slot."));
        EXPECT_EQ(TabModelLayer::openCount(), 1);
        dropToast();
        // A refusal leaves the window up, so it is closed by hand here, unlike after a successful
        // choice.
        topWindow()->closeModalLayer(true, true);
        advance(200);
    }
}

// The equipment guide through every equipment picker, wear or replace: the
// first cell is pointed at, then the popup's one button, and the player's
// own touches through the openings make the choice and end the step.
TEST_F(PickerTest, TheEquipmentGuideLeadsThroughEveryPickersButton) {
    const struct {
        PotEntrance entrance;
        int opType;
        int reload;
    } rows[] = {
        {kPotEntranceHeroEquipEmpty, 1, 1045},
        {kPotEntranceHeroEquipWorn, 2, 1045},
        {kPotEntranceStrengthenEmpty, 1, 1012},
        {kPotEntranceStrengthenWorn, 2, 1012},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entrance);
        resetStorage();
        if (row.opType == 2)
            wearDirectly("ActionID=1046&OpType=1&CardBitId=1&OldStorageId=&NewStorageId=E2&ItemType=0");
        NewbieGuideLayer* guide = NewbieGuideLayer::instance();
        // The guide is put at step 2 of 120, unfinished, before the picker opens; showing the
        // window is what moves it on to step 3.
        guide->setNoveiceGuideId(120);
        guide->setSmallStep(2);
        guide->setCurIsEnd(false);
        PotModel::enterPotModelEquip(row.entrance, 0, row.opType == 2 ? "E2" : "", 1);
        settle();
        ASSERT_NE(topStorage(), nullptr);
        ASSERT_TRUE(guide->checkGuideIndex(120, 3));
        ASSERT_NE(guide->getMask(), nullptr);

        // A raw touch at the guide's target instead of choose(), so it has to pass the mask's
        // opening and land on the first cell as a player's would.
        tap(guide->getTargetCentre().x, guide->getTargetCentre().y);
        settle();
        ASSERT_NE(popup(), nullptr) << "the first cell through the opening";
        const std::vector<int> tags = buttonTags(popup());
        ASSERT_EQ(tags.size(), 1u);
        CCButton* only = buttonWithTag(popup(), tags[0]);
        ASSERT_NE(only, nullptr);
        EXPECT_TRUE(guide->checkGuideIndex(120, 4));
        // A node's position is relative to its parent, so the parent converts it to world space,
        // in which the guide keeps its target.
        EXPECT_EQ(guide->getTargetCentre(), only->getParent()->convertToWorldSpace(only->getPosition()))
            << "the opening over the popup's button " << tags[0];

        // Counted after wearDirectly(), so the 1046 sent to put on E2 cannot be taken for the one
        // this press sends.
        const int wears = sent(1046), reloads = sent(row.reload);
        press(popup(), tags[0]);
        settle();
        EXPECT_EQ(sent(1046), wears + 1) << "the button is not blocked";
        EXPECT_EQ(item(lastQuery(1046), "OpType"), std::to_string(row.opType));
        // The successful choice itself ends the step: the mask is gone and the step is marked as
        // finished with no further touch.
        EXPECT_EQ(guide->getMask(), nullptr);
        EXPECT_TRUE(guide->getCurIsEnd());
        EXPECT_EQ(sent(row.reload), reloads + 1);
        advance(200);
        EXPECT_EQ(TabModelLayer::openCount(), 0);
        // The guide is a shared instance that would carry its finished step into the next row;
        // freeing it lets instance() start afresh.
        NewbieGuideLayer::freeInstance();
        dropToast();
    }
}

}  // namespace
}  // namespace storage_test
