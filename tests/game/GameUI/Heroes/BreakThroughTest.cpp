// The hero window's break-through tab against the devserver: the
// candidates, choosing and unchoosing, the 1815 lists, both alerts, the
// stars gained one after the other, the picker's index and cut replies.
#include "HeroesFixture.h"
#include "CCKit/CCButton.h"
#include "game/GameUI/HeroModel/BreakThroughLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/data/GeneralListData.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"
#include "tools/devserver/BreakThroughState.h"

using namespace engine;

namespace heroes_test {
namespace {

constexpr int kTab = 3;
// Selected when the window opens and placed in the formation; the hero that the tests advance.
constexpr int kLord = 100001;
constexpr int kLow = 100007;   // quality 2, level 5: 250 experience
constexpr int kMid = 100008;   // quality 3, level 2: 100 experience
constexpr int kTop = 100005;   // quality 4, level 1
constexpr int kTopSoul = 604;  // quality 4, 12 of them
constexpr int kSoul = 606;     // quality 2, 3 of them

// The tests call the layer's own handlers instead of touching the screen: pick() chooses,
// advance() presses the button and lets the 1815 answer in, playOut() runs the stars and the 1814
// that follows. record() is the server's own data, so it can be changed before a reply and checked
// after it.
class BreakThroughTest : public HeroesTest {
protected:
    void SetUp() override {
        HeroesTest::SetUp();
        if (HasFatalFailure()) return;
        // Three free heroes beside the three in the formation.
        nlohmann::json& cards = record()["cards"];
        // Added before the window is opened, so that the lists it asks for already hold them.
        cards.push_back({{"cardId", 4}, {"generalId", kLow}, {"level", 5}});
        cards.push_back({{"cardId", 5}, {"generalId", kMid}, {"level", 2}});
        cards.push_back({{"cardId", 6}, {"generalId", kTop}, {"level", 1}});
        ASSERT_NE(openHeroes(), nullptr);
        bt_ = showTab(kTab);
        ASSERT_NE(bt_, nullptr);
        // Six heroes less the three in the formation leave three.
        ASSERT_EQ(bt_->candidates().size(), 3u) << record()["formations"].dump();
    }
    BreakThroughLayer* showTab(int tab) {
        HeroModel* w = heroWindow();
        if (!w) return nullptr;
        w->setCurTabIndex(tab);
        settle();
        // Returns the break-through layer whichever tab was shown, so showTab(0) only leaves it.
        return dynamic_cast<BreakThroughLayer*>(w->tabLayer(kTab));
    }
    // An index holds only until the list changes, so tests look it up by hero id right before each
    // pick. A hero that is not listed gives -1, which pick() refuses.
    int candidate(int generalId) const {
        const auto& list = bt_->candidates();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].generalId == generalId) return static_cast<int>(i);
        return -1;
    }
    // Searches the data's list and not the grid; the result is used as the grid's index, so both
    // have to keep the same order.
    static int soul(int itemId) {
        const auto& souls = GeneralListData::instance()->souls;
        for (size_t i = 0; i < souls.size(); ++i)
            if (souls[i]->itemId == itemId) return static_cast<int>(i);
        return -1;
    }
    void pick(GridScrollLayer* grid, int index) {
        ASSERT_GE(index, 0);
        // The selection is set first because the click handler is given only the grid. A second
        // pick of the same cell takes the choice back.
        grid->setSelectIndex(index);
        bt_->gridScrollClick(grid);
    }
    void advance() {
        // An older toast is removed first, so that a toast found afterwards comes from this press.
        dropToast();
        bt_->bThroughCallBack(nullptr);
        settle();
    }
    // Frames until the star animation is over and its 1814 handled.
    void playOut() {
        for (int i = 0; i < 80; ++i) {
            // Qualified because advance() of this class hides the base's advance(), which takes a
            // time. The 80 steps of 100 add up to 8000, while a first star is seen done by 2200.
            CityTest::advance(100);
            settle();
        }
    }
    // Points into the server's live array, so writing through it changes the server. Call it again
    // after heroes are added or spent, as the array may have moved; a spent hero gives null.
    nlohmann::json* card(int generalId) {
        for (nlohmann::json& c : record()["cards"])
            if (c.value("generalId", 0) == generalId) return &c;
        return nullptr;
    }
    BreakThroughLayer* bt_ = nullptr;
};

TEST_F(BreakThroughTest, CandidatesAreTheFreeHeroesLowestFirst) {
    const auto& list = bt_->candidates();
    // Their levels are 5, 2 and 1, so the order follows quality 2, 3, 4 and not level.
    EXPECT_EQ(list[0].generalId, kLow);
    EXPECT_EQ(list[1].generalId, kMid);
    EXPECT_EQ(list[2].generalId, kTop);
    EXPECT_EQ(candidate(kLord), -1) << "the selected hero is never a candidate";
    EXPECT_EQ(bt_->heroGrid()->getAllCount(), 3);
    // One cell for each kind: 3 souls of one and 12 of the other make two cells, not fifteen.
    EXPECT_EQ(bt_->soulGrid()->getAllCount(), 2);
    ASSERT_NE(bt_->getCard(), nullptr);
    EXPECT_EQ(bt_->getCard()->getStarCount(), 0);
    // Current bonuses at star 0, predicted ones at star 1.
    for (const char* t : {"External 80.0", "81.5", "Method 60.0", "61.2", "Internal 70.0", "71.0", "Life: 1000", "1200"})
        EXPECT_TRUE(hasText(bt_->infoPart(), t)) << t << ::testing::PrintToString(texts(bt_->infoPart()));
    // A bad picker index changes nothing; a good one selects and redraws.
    for (int bad : {-1, 99, 0}) bt_->potModelCallBack(bad);
    // 0 is among the indexes tried because it is the hero already selected.
    EXPECT_EQ(bt_->getSelected(), 0);
    bt_->potModelCallBack(1);
    EXPECT_EQ(bt_->getSelected(), 1);
    EXPECT_EQ(candidate(kLord), -1) << "the lord is in the formation";
    EXPECT_EQ(bt_->candidates().size(), 3u);
}

TEST_F(BreakThroughTest, ChoosingAndUnchoosingRestoresThePreview) {
    // The tests compare with what the bar held before, not with 0.
    const int exp = bt_->getExperience();
    const float preview = bt_->previewFill();
    ASSERT_GE(preview, 0);
    pick(bt_->heroGrid(), candidate(kLow));
    EXPECT_EQ(bt_->getExperience(), exp + 250);
    EXPECT_GT(bt_->previewFill(), preview);
    // The same cell picked again: the 250 are taken off and the preview has to return to where it
    // was.
    pick(bt_->heroGrid(), candidate(kLow));
    EXPECT_EQ(bt_->getExperience(), exp);
    EXPECT_FLOAT_EQ(bt_->previewFill(), preview);
    EXPECT_TRUE(bt_->chosenHeroes().empty());
    // Twelve souls of one kind count once.
    pick(bt_->soulGrid(), soul(kTopSoul));
    EXPECT_EQ(bt_->getExperience(), exp + devserver::BreakThroughState::kSoulExp);
}

TEST_F(BreakThroughTest, TheListsGoInTheOrderChosenAndTheRosterChanges) {
    // Nothing chosen: both lists are "|"; the server refuses.
    advance();
    // An empty list is sent as a lone "|", not as an empty text.
    EXPECT_EQ(item(lastQuery(1815), "GeneralStr"), "|");
    EXPECT_EQ(item(lastQuery(1815), "ShopStr"), "|");
    EXPECT_EQ(item(lastQuery(1815), "UpGeneralID"), std::to_string(kLord));
    EXPECT_TRUE(toastSays("Choose heroes or souls to spend."));
    // One star: 100 + 80 against 100 for the first and 200 for the second.
    const int asked = count(1814);
    pick(bt_->heroGrid(), candidate(kMid));
    pick(bt_->heroGrid(), candidate(kLow));
    pick(bt_->soulGrid(), soul(kSoul));
    // The grid lists kLow before kMid, so kMid coming first here shows that the order of choosing
    // is kept, not the grid's.
    EXPECT_EQ(BreakThroughLayer::joinIds(bt_->chosenHeroes()), std::to_string(kMid) + "|" + std::to_string(kLow));
    pick(bt_->heroGrid(), candidate(kLow));  // unchosen again
    advance();
    EXPECT_EQ(item(lastQuery(1815), "GeneralStr"), std::to_string(kMid));
    EXPECT_EQ(item(lastQuery(1815), "ShopStr"), std::to_string(kSoul));
    playOut();
    EXPECT_EQ(bt_->starsAnimated(), 1);
    EXPECT_EQ(count(1814), asked + 1);
    ASSERT_NE(card(kLord), nullptr);
    // 100 + 80 = 180 pays 100 for the first star; the 80 left fall short of the 200 for the second
    // and stay as experience, which equals one soul's worth.
    EXPECT_EQ((*card(kLord))["stars"], 1);
    EXPECT_EQ((*card(kLord))["advanceExp"], devserver::BreakThroughState::kSoulExp);
    EXPECT_EQ(card(kMid), nullptr) << "the spent hero left the roster";
    EXPECT_EQ(bt_->candidates().size(), 2u);
    EXPECT_EQ(bt_->getCard()->getStarCount(), 1);
    // One soul of the three was spent.
    EXPECT_EQ(GeneralListData::instance()->souls[static_cast<size_t>(soul(kSoul))]->count, 2);
    EXPECT_TRUE(bt_->chosenHeroes().empty());
}

TEST_F(BreakThroughTest, TwoStarsAnimateOneAfterTheOtherThenTheListIsAskedFor) {
    // 250 + 100 + 80: 100 for the first star, 200 for the second.
    pick(bt_->heroGrid(), candidate(kLow));
    pick(bt_->heroGrid(), candidate(kMid));
    pick(bt_->soulGrid(), soul(kSoul));
    // 430 in all covers 100 + 200 = 300 for two stars. The layer foretells this by itself, before
    // anything is sent.
    EXPECT_EQ(bt_->predictedStars(), 2);
    const int asked = count(1814);
    advance();
    // The 1815 answer is in by now, but asking for the list has to wait until the last star is
    // shown.
    EXPECT_EQ(count(1814), asked) << "not before the stars are shown";
    CityTest::advance(900);
    EXPECT_EQ(bt_->getCard()->getStarCount(), 0);
    // 900 + 1300 = 2200 since the answer: past the end of the first star and before the end of the
    // second.
    CityTest::advance(1300);
    EXPECT_EQ(bt_->getCard()->getStarCount(), 1) << "the first star, the second on its way";
    EXPECT_EQ(bt_->starsAnimated(), 1);
    EXPECT_EQ(count(1814), asked);
    playOut();
    EXPECT_EQ(bt_->starsAnimated(), 2);
    EXPECT_EQ(count(1814), asked + 1);
    EXPECT_EQ(bt_->getCard()->getStarCount(), 2);
    EXPECT_EQ((*card(kLord))["stars"], 2);
}

TEST_F(BreakThroughTest, TheTopStarAndATopQualitySacrificeAskFirst) {
    pick(bt_->soulGrid(), soul(kTopSoul));
    advance();
    ASSERT_NE(bt_->getAlert(), nullptr);
    EXPECT_TRUE(hasText(bt_->getAlert(), "A chosen hero or soul is of the top quality. Spend it anyway?"));
    // The alert holds the request back; only its confirmation sends it.
    EXPECT_EQ(count(1815), 0);
    bt_->getAlert()->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(item(lastQuery(1815), "ShopStr"), std::to_string(kTopSoul));
    playOut();
    // At the highest star the other alert comes, whatever is chosen.
    (*card(kLord))["stars"] = 5;
    // The star count was changed on the server alone, so the tab is left and shown again to make
    // it ask for the list.
    showTab(0);
    showTab(kTab);
    ASSERT_EQ(bt_->getCard()->getStarCount(), 5);
    advance();
    ASSERT_NE(bt_->getAlert(), nullptr);
    EXPECT_TRUE(hasText(bt_->getAlert(), "This hero is at its highest star. Spend the chosen ones anyway?"));
}

TEST_F(BreakThroughTest, CutAndRefusedRepliesChangeNothing) {
    // Chosen once for all the cases; each of them has to leave this choice in place for the next.
    pick(bt_->heroGrid(), candidate(kLow));
    struct Case {
        std::string body;
        std::string says;
    } cases[] = {
        {wire::WireWriter().u8(0).wstr("ok").bytes(), "The server's answer was incomplete. Nothing was changed."},
        {wire::WireWriter().u8(1).wstr("Not now.").u8(0).bytes(), "Not now."},
        {std::string(), "The server's answer was incomplete. Nothing was changed."},
    };
    // In turn: a success that breaks off after its text, a refusal whose own text is shown, and a
    // body with nothing in it. None of them may lead to a new 1814.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        script(1815, c.body);
        const int asked = count(1814);
        advance();
        EXPECT_TRUE(toastSays(c.says));
        EXPECT_FALSE(toastTexts().empty());
        EXPECT_EQ(count(1814), asked);
        EXPECT_EQ(bt_->chosenHeroes().size(), 1u) << "the choice stays";
        unscript();
    }
    EXPECT_NE(card(kLow), nullptr);
    // The server spends no hero in a formation, none twice and not the hero itself.
    for (const char* heroes : {"100002", "100007|100007", "100001", "abc"}) {
        SCOPED_TRACE(heroes);
        dropToast();
        // Sent past the layer, which would not offer such heroes, so that the server's own checks
        // are met. The four texts are a hero in the formation, one named twice, the lord himself
        // and something that is no number.
        GameAction::Instance()->Action1815(kLord, heroes, "|");
        settle();
        EXPECT_FALSE(toastTexts().empty());
        EXPECT_NE(card(100002), nullptr);
        EXPECT_NE(card(kLow), nullptr);
        // The record gets a "stars" entry only with a first star, so its absence shows that
        // nothing was gained.
        EXPECT_FALSE(card(kLord)->contains("stars"));
    }
    // A cut 1814 reads as empties: no card, empty grids, no crash.
    script(1814, wire::WireWriter().i16(3).i32(kLord).bytes());
    bt_->sendAction1814();
    settle();
    EXPECT_EQ(bt_->getCard(), nullptr);
    EXPECT_EQ(bt_->heroGrid()->getAllCount(), 0);
    unscript();
    // The same layer asks again and gets a full answer, which has to bring the card back.
    bt_->sendAction1814();
    settle();
    EXPECT_NE(bt_->getCard(), nullptr);
}

TEST_F(BreakThroughTest, EachShowAsksAndGuideTwelveTwentyEnds) {
    const int asked = count(1814);
    showTab(0);
    // Set before the tab is shown, because showing it is what ends the guide.
    MainCityData::instance()->pendingGuideId = BreakThroughLayer::kGuideBreakThrough;
    NewbieGuideLayer::instance();
    // Called directly and not through showTab(), which settles: the overlay has to be gone at
    // once, before any answer arrives.
    heroWindow()->setCurTabIndex(kTab);
    EXPECT_EQ(NewbieGuideLayer::existing(), nullptr) << "the overlay is gone as the tab shows";
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    settle();
    // Counted from before the tab was left, so leaving it must not ask and showing it asks just
    // once.
    EXPECT_EQ(count(1814), asked + 1);
}

TEST_F(BreakThroughTest, TheFillsStayWithinTheBar) {
    // Current: experience against the next star's; preview: the choice
    // against the current star's record (100 at star 0).
    struct Case {
        // 300 of 100 is held to the full bar and -20 to an empty one. A need of 0 or less fills
        // the current bar, while the preview still measures 5 against 100, which is 0.05.
        int exp, need;
        float current, preview;  // shares of the full width
    } cases[] = {{50, 100, 0.5f, 0.5f}, {300, 100, 1, 1}, {-20, 100, 0, 0}, {5, 0, 1, 0.05f}, {5, -3, 1, 0.05f}};
    ASSERT_GE(bt_->previewFill(), 0);
    float width = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        // The numbers are put straight into the data, and cannelCallBack then makes the layer set
        // its fills from them.
        GeneralListData::instance()->heroes[0]->int5 = c.exp;
        GeneralListData::instance()->heroes[0]->int6 = c.need;
        bt_->cannelCallBack(nullptr);
        // The full width is worked out from the case 50 of 100, so that case has to stay first in
        // the table.
        if (width == 0) width = bt_->currentFill() * 2;  // the first case is half
        EXPECT_NEAR(bt_->currentFill(), width * c.current, 0.5f);
        EXPECT_NEAR(bt_->previewFill(), width * c.preview, 0.5f);
    }
}

TEST_F(BreakThroughTest, AnErrorReplyFreesTheButtonsAndAClosedWindowTakesNothing) {
    pick(bt_->heroGrid(), candidate(kLow));
    server_.script(1815, devserver::Reply{200, wire::errorReply(0, "\xe3\x80\x90No\xe3\x80\x91#5")});
    advance();
    CityTest::advance(100);
    EXPECT_TRUE(!alerts().empty() || !toastTexts().empty()) << "the error is told";
    for (CCAlertLayer* alert : alerts()) alert->closeCallBack(nullptr);
    dropToast();
    unscript();
    // Counted after the failed request and with the script removed, so the next press reaches the
    // real handler and has to add exactly one.
    const int before = count(1815);
    advance();
    EXPECT_EQ(count(1815), before + 1) << "the failed request no longer blocks";
    playOut();
    // Closed while a break-through is on its way: nothing is animated or asked.
    pick(bt_->heroGrid(), candidate(kMid));
    // The delay keeps the answer away until the window has been closed. The button's handler is
    // called directly because advance() would settle and let the answer in first.
    server_.setFault(1815, devserver::Fault{.delayMs = 200});
    bt_->bThroughCallBack(nullptr);
    heroWindow()->closeModalLayer(true, true);
    // The layer goes with its window, so the pointer is dropped before the late answer is waited
    // for.
    bt_ = nullptr;
    settle();
    playOut();
    EXPECT_EQ(heroWindow(), nullptr);
    server_.setFault(1815, devserver::Fault{});
}

}  // namespace
}  // namespace heroes_test
