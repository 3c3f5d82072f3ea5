// The hero window's fostering tab against the devserver: the modes against
// the VIP level and the city's buildings, the two button pairs, the
// requests, free uses, a 1044 of distinct values and cut or refused replies.
#include "HeroesFixture.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "CCKit/BtChooseLayer.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/HeroModel/FosterLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/data/FosterData.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

#include <set>
#include <tuple>

using namespace engine;

namespace heroes_test {
namespace {

constexpr int kTabFostering = 2;
constexpr int kHero = 100001;

// A 1044 success for the lord whose every field differs from the others.
std::string distinctReply(uint8_t pending, int freeLeft) {
    // The body has no field names, so the order of these writes is the format. Numbers such as 901
    // to 917 mark their places: a reader that skips or swaps a field shows a wrong one.
    wire::WireWriter w;
    w.u8(0).wstr("Fostered.").i32(kHero);
    w.i16(31).i32(901).i32(902).i16(903);
    // Each value already includes its kept addition: 100 + 40, 200 + 30 and 300 + 50.
    w.i16(140).i16(230).i16(350);  // values: the bases are 100, 200, 300
    w.i16(40).i16(30).i16(50);     // kept additions; method at its cap
    // 1 leaves a roll waiting for keep or replace, 0 leaves none.
    w.u8(pending);
    w.i16(904).i16(905).i16(906);
    w.i16(60).i16(30).i16(20);  // rolled: above, equal, below
    w.i16(907).u8(9);
    w.i16(60).i16(80).i16(50);  // caps: external reached by the roll
    w.i16(908).wstr("spare").i32(909).i32(910).i32(911).u8(12).i16(912).u8(13).i16(914);
    w.i16(1).u8(4).i16(915).wstr("Renamed").wstr("h1").u8(16).i32(917).i32(freeLeft);
    return w.bytes();
}

// Starts each test with the hero window open on the fostering tab and its first 1043 answered. The
// tests press real buttons and compare the sent query, the client's store and the drawn texts.
class FosterTest : public HeroesTest {
protected:
    void SetUp() override {
        HeroesTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp; without this check the
        // window would be opened on a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_NE(openHeroes(), nullptr);
        foster_ = showTab(kTabFostering);
        ASSERT_NE(foster_, nullptr);
        ASSERT_NE(foster_->getChooser(), nullptr);
    }
    // Returns the fostering layer whichever tab is asked for. showTab(0) followed by
    // showTab(kTabFostering) is how a test makes the tab ask again and redraw.
    FosterLayer* showTab(int tab) {
        HeroModel* w = heroWindow();
        if (!w) return nullptr;
        w->setCurTabIndex(tab);
        settle();
        return dynamic_cast<FosterLayer*>(w->tabLayer(kTabFostering));
    }
    // Drops an old toast first, so a toast seen afterwards belongs to this tap. It also settles,
    // so the reply is handled on return; tests that need a request still under way call the
    // callbacks directly.
    void tap(int tag) {
        CCButton* b = foster_->button(tag);
        ASSERT_NE(b, nullptr) << tag;
        dropToast();
        clock_.advanceMicros(300000);
        tapMiddle(b);
        settle();
    }
    // Visibility in the order foster, foster ten, keep, replace. A missing button counts as
    // hidden.
    std::vector<bool> pairs() {
        std::vector<bool> out;
        for (int tag : {FosterLayer::kTagFoster, FosterLayer::kTagFosterTen, FosterLayer::kTagKeep,
                        FosterLayer::kTagReplace}) {
            CCButton* b = foster_->button(tag);
            out.push_back(b && b->isVisible());
        }
        return out;
    }
    // The first text under the label of the current values, or an empty string if there is no
    // label.
    std::string oldText() {
        Node* label = foster_->attributePart()->getChildByTag(FosterLayer::kTagOld);
        const auto t = label ? texts(label) : std::vector<std::string>{};
        return t.empty() ? "" : t.front();
    }
    // Points into the open window, so it must not be used once that window is closed.
    FosterLayer* foster_ = nullptr;
};

TEST_F(FosterTest, TheTabAsksEachTimeAndPricesItsModes) {
    // The one request comes from SetUp showing the tab.
    EXPECT_EQ(count(1043), 1);
    EXPECT_EQ(foster_->getStrip()->getCurButton(2) != nullptr, true);
    EXPECT_TRUE(hasText(foster_->modePart(), "Common foster10 flowers"));
    EXPECT_TRUE(hasText(foster_->modePart(), "Fine foster20Prestige")) << "price x the palace's level 1";
    EXPECT_TRUE(hasText(foster_->modePart(), "Opens at VIP 2"));
    // The chooser tags its modes from 0, while the request's Ct counts from 1: tag 2 is the third
    // mode, the one that needs VIP 2.
    CCButton* closed = dynamic_cast<CCButton*>(foster_->getChooser()->getChildByTag(2));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->getState(), CCButton::kStateDisabled);
    EXPECT_EQ(oldText(), "Now:\nExternal 120\nInternal 120\nMethod 120");
    EXPECT_EQ(pairs(), (std::vector<bool>{true, true, false, false}));
    ASSERT_NE(foster_->getCard(), nullptr);
    EXPECT_EQ(foster_->getCard()->getStarCount(), 0);

    // Without a building of type 101 the prestige price is 0.
    record()["built"] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // The change above is only at the server; this request brings the new buildings to the client,
    // where the price is worked out.
    GameAction::Instance()->ActionRequest(1006);
    settle();
    // The price is multiplied by the building's level: 20 x 1 before, 20 x 0 now.
    EXPECT_EQ(FosterLayer::popularityCost(20), 0);
    showTab(0);
    showTab(kTabFostering);
    EXPECT_EQ(count(1043), 2);
    EXPECT_TRUE(hasText(foster_->modePart(), "Fine foster0Prestige"));
}

// Follows both ways out of a roll. The button pairs must swap when a roll arrives and swap back
// after either decision.
TEST_F(FosterTest, FosteringThenKeepingOrReplacing) {
    record()["summary"]["resource"] = 100;
    tap(FosterLayer::kTagFoster);
    EXPECT_EQ(item(lastQuery(1044), "OpType"), "1");
    EXPECT_EQ(item(lastQuery(1044), "Gettype"), "2");
    EXPECT_EQ(item(lastQuery(1044), "Ct"), "1");
    EXPECT_EQ(item(lastQuery(1044), "GernalId"), std::to_string(kHero));
    EXPECT_EQ(pairs(), (std::vector<bool>{false, false, true, true}));
    EXPECT_NE(foster_->attributePart()->getChildByTag(FosterLayer::kTagNew), nullptr);
    tap(FosterLayer::kTagKeep);
    EXPECT_EQ(item(lastQuery(1044), "OpType"), "2");
    EXPECT_EQ(item(lastQuery(1044), "Gettype"), "1");
    EXPECT_EQ(item(lastQuery(1044), "Ct"), "0");
    EXPECT_EQ(pairs(), (std::vector<bool>{true, true, false, false}));
    // The label of the rolled values goes as soon as nothing waits.
    EXPECT_EQ(foster_->attributePart()->getChildByTag(FosterLayer::kTagNew), nullptr);

    // Ten times in the second mode, then take the rolled additions.
    CCButton* fine = dynamic_cast<CCButton*>(foster_->getChooser()->getChildByTag(1));
    ASSERT_NE(fine, nullptr);
    tapMiddle(fine);
    settle();
    EXPECT_EQ(foster_->getChosenMode(), 1);
    tap(FosterLayer::kTagFosterTen);
    EXPECT_EQ(item(lastQuery(1044), "OpType"), "4");
    EXPECT_EQ(item(lastQuery(1044), "Ct"), "2");
    const FosterInfo* f = FosterData::instance()->getFosterInfoById(kHero);
    ASSERT_NE(f, nullptr);
    // Copied before replacing, because the store is filled again by that reply.
    const int rolled = f->short12;
    tap(FosterLayer::kTagReplace);
    EXPECT_EQ(item(lastQuery(1044), "Gettype"), "2");
    f = FosterData::instance()->getFosterInfoById(kHero);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->short6, rolled);
    // rfind from position 0 tests for a prefix. Only the first line's start is compared, as the
    // other two additions are random; a roll of 25 gives "External 120+25".
    EXPECT_EQ(oldText().rfind("Now:\nExternal 120+" + std::to_string(rolled), 0), 0u) << oldText();
    EXPECT_EQ(foster_->getChosenMode(), 1) << "the mode stays chosen";
}

// The scripted body replaces the server's answer, so each number on the screen can be traced to
// one field.
TEST_F(FosterTest, ADistinctReplyIsShownWhereItBelongs) {
    script(1044, distinctReply(1, 0));
    tap(FosterLayer::kTagFoster);
    const FosterInfo* f = FosterData::instance()->getFosterInfoById(kHero);
    ASSERT_NE(f, nullptr);
    // Fields from the start, middle and end of the body: a reader that slips by one field fails
    // here even if the screen looks plausible.
    EXPECT_EQ(std::make_tuple(f->short1, f->short3, f->short6, f->short12, f->short16, f->short20, f->byte3),
              std::make_tuple(int16_t{31}, int16_t{140}, int16_t{40}, int16_t{60}, int16_t{60}, int16_t{1},
                              uint8_t{4}));
    EXPECT_EQ(f->text1, "Renamed");
    EXPECT_EQ(FosterData::instance()->int1, 917);
    // The base is the value less its addition: 140 - 40 = 100. Method is full because its 50
    // equals the cap of 50, while external has 40 of 60.
    EXPECT_EQ(oldText(), "Now:\nExternal 100+40\nInternal 200+30\nMethod 300+50 (full)");
    auto* rich = dynamic_cast<CCLabelExtHTML*>(foster_->attributePart()->getChildByTag(FosterLayer::kTagNew));
    ASSERT_NE(rich, nullptr);
    // The rich label is made of many sprites, so their colours are gathered into a set. External
    // rises from 40 to 60 and gives the blue; method falls from 50 to 20 and gives the red.
    std::set<std::tuple<int, int, int>> colours;
    for (const auto& row : rich->getRowVector())
        for (Sprite* s : row)
            if (s) colours.insert({s->getColor().r, s->getColor().g, s->getColor().b});
    EXPECT_TRUE(colours.count({53, 63, 193})) << "higher in blue";
    EXPECT_TRUE(colours.count({255, 0, 0})) << "lower in red";
    ASSERT_NE(foster_->getCard(), nullptr);
    // The stars come from byte3, the 4 in the reply.
    EXPECT_EQ(foster_->getCard()->getStarCount(), 4);
    EXPECT_EQ(pairs(), (std::vector<bool>{false, false, true, true}));
    // The same with nothing waiting: only the foster pair.
    script(1044, distinctReply(0, 0));
    tap(FosterLayer::kTagKeep);
    EXPECT_EQ(pairs(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(FosterTest, FreeUsesChangeOnlyAfterAFoster) {
    record()["fosterFree"] = {{"1", 2}};
    // SetUp had already fetched the list before the free uses were set, so the tab must be left
    // and shown again.
    showTab(0);
    showTab(kTabFostering);
    EXPECT_TRUE(hasText(foster_->modePart(), "Common foster free: 2"));
    tap(FosterLayer::kTagFoster);
    EXPECT_TRUE(hasText(foster_->modePart(), "Common foster free: 1"));
    // A keep carries no free uses of its own (the server sends 0).
    tap(FosterLayer::kTagKeep);
    // The 0 in the keep's reply must not overwrite the count of 1 left by the foster.
    EXPECT_TRUE(hasText(foster_->modePart(), "Common foster free: 1"));
    // Neither the free foster nor the keep took any flowers.
    EXPECT_EQ(record()["summary"]["resource"], 7000);
}

TEST_F(FosterTest, RefusedCutAndRepeatedTapsChangeNothing) {
    // A copy, not a pointer, since the replies below could write to the stored entry.
    const FosterInfo before = *FosterData::instance()->getFosterInfoById(kHero);
    const std::string old = oldText();
    // A refusal shows nothing; a body cut after its result says so.
    struct Case {
        std::string body;
        bool toast;
    } cases[] = {
        {wire::WireWriter().u8(1).wstr("No.").bytes(), false},
        {distinctReply(1, 0).substr(0, 40), true},
        {std::string(), false},
    };
    for (const Case& c : cases) {
        // The three bodies differ in length, so the size tells which case failed.
        SCOPED_TRACE(c.body.size());
        script(1044, c.body);
        tap(FosterLayer::kTagFoster);
        EXPECT_EQ(!toastTexts().empty(), c.toast);
        const FosterInfo* now = FosterData::instance()->getFosterInfoById(kHero);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->short1, before.short1);
        EXPECT_EQ(now->byte1, before.byte1);
        EXPECT_EQ(oldText(), old);
        EXPECT_EQ(pairs(), (std::vector<bool>{true, true, false, false}));
        unscript();
    }
    // While a request waits, more taps send nothing.
    const int sentBefore = count(1044);
    server_.setFault(1044, devserver::Fault{.delayMs = 300});
    // Called directly because tap() settles and would let the first request finish. The second
    // foster and the keep then meet a request still waiting, and only one 1044 goes out.
    foster_->fosterCallBack(foster_->button(FosterLayer::kTagFoster));
    foster_->fosterCallBack(foster_->button(FosterLayer::kTagFoster));
    foster_->decideCallBack(foster_->button(FosterLayer::kTagKeep));
    settle();
    EXPECT_EQ(count(1044), sentBefore + 1);
    server_.setFault(1044, devserver::Fault{});
    // A cut 1043 reads as an empty list: nothing drawn, no crash.
    script(1043, wire::WireWriter().u8(2).i32(kHero).bytes());
    showTab(0);
    showTab(kTabFostering);
    EXPECT_EQ(foster_->getCard(), nullptr);
    unscript();
}

TEST_F(FosterTest, GuideElevenEightyEndsWhenTheTabShows) {
    showTab(0);
    // Set while another tab is shown, so that showing the fostering tab is what ends the guide.
    MainCityData::instance()->pendingGuideId = FosterLayer::kGuideFostering;
    // Called only to have a guide layer in place; existing() below looks for one without making
    // it.
    NewbieGuideLayer::instance();
    showTab(kTabFostering);
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    EXPECT_EQ(NewbieGuideLayer::existing(), nullptr);
}

TEST_F(FosterTest, AnErrorReplyFreesTheButtonsAndAClosedWindowTakesNothing) {
    // The transfer itself succeeds with 200 and the error is in the body, so this takes the game's
    // error path and not the one for a failed transfer.
    server_.script(1044, devserver::Reply{200, wire::errorReply(0, "\xe3\x80\x90No\xe3\x80\x91#5")});
    tap(FosterLayer::kTagFoster);
    CityTest::advance(100);
    EXPECT_TRUE(!alerts().empty() || !toastTexts().empty()) << "the error is told";
    for (CCAlertLayer* alert : alerts()) alert->closeCallBack(nullptr);
    dropToast();
    EXPECT_EQ(pairs(), (std::vector<bool>{true, true, false, false}));
    // The second tap needs the server's real answer, which also leaves a roll to keep.
    unscript();
    const int before = count(1044);
    tap(FosterLayer::kTagFoster);
    EXPECT_EQ(count(1044), before + 1) << "the failed request no longer blocks";
    // Closed while a keep is on its way: the answer finds no window.
    server_.setFault(1044, devserver::Fault{.delayMs = 200});
    // Called directly, since a settling tap would wait for the answer before the window closes.
    foster_->decideCallBack(foster_->button(FosterLayer::kTagKeep));
    heroWindow()->closeModalLayer(true, true);
    // The layer went with its window.
    foster_ = nullptr;
    settle();
    // Longer than the 200 ms delay, so the late answer arrives with the window already gone.
    advance(300);
    EXPECT_EQ(heroWindow(), nullptr);
    server_.setFault(1044, devserver::Fault{});
}

}  // namespace
}  // namespace heroes_test
