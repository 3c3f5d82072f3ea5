// The hero window's training tab against the devserver: the strip, the
// models against the VIP level, starting and ending a training, the quick
// boost with its cool-down, the countdowns and cut replies.
#include "HeroesFixture.h"
#include "CCKit/CCButton.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/HeroModel/TrainLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/data/MainCityData.h"
#include "game/data/TrainData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace heroes_test {
namespace {

// Plays the training tab through real taps and compares three things: the queries sent, the
// server's record and what the layer then shows. SetUp opens the tab, which sends 1028 for the
// list; 1029 starts or ends a training, 1030 boosts and 1017 deals with the cool-down. The replies
// land in the shared TrainData, from which the tests read the header and the entries. A change
// made straight in the record isn't seen until 1028 is asked again, usually by leaving the tab and
// coming back.
constexpr int kTabTraining = 1;
// One less than the four training places, so the strip has an empty cell at index 3.
constexpr int kHeroes = 3;
// An index into the model buttons, counted from 0. The id sent to the server is one higher: index
// 5 goes out as TrainingId 6.
constexpr int kSwift = 5;  // 30 minutes, no VIP level

class TrainingTest : public HeroesTest {
protected:
    // A failed ASSERT in the base SetUp leaves just that function, so the failure is asked for
    // here before the window is opened.
    void SetUp() override {
        HeroesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(openHeroes(), nullptr);
        train_ = showTab(kTabTraining);
        ASSERT_NE(train_, nullptr);
    }
    // Whatever tab is asked for, the result is the training layer, so showTab(0) hides the
    // training tab and still returns it. A missing window or a layer of another type gives null.
    TrainLayer* showTab(int tab) {
        HeroModel* w = heroWindow();
        if (!w) return nullptr;
        w->setCurTabIndex(tab);
        settle();
        return dynamic_cast<TrainLayer*>(w->tabLayer(kTabTraining));
    }
    // The button is looked up by tag for every tap, so a button rebuilt by an earlier reply is
    // still found. The clock moves 0.3 s first to keep taps apart in time. The ASSERT leaves just
    // this helper: after a missing button the calling test goes on.
    void tapButton(Node* parent, int tag) {
        CCButton* b = buttonWithTag(parent, tag);
        ASSERT_NE(b, nullptr) << tag;
        dropToast();  // a shown toast takes the touches
        clock_.advanceMicros(300000);
        tapMiddle(b);
        settle();
    }
    // Gives the first text on the button, or an empty string when the button or its text is
    // missing, so a caption check then fails instead of crashing.
    std::string trainCaption() {
        CCButton* b = buttonWithTag(train_->boostPart(), TrainLayer::kTagTrainButton);
        const auto t = b ? texts(b) : std::vector<std::string>{};
        return t.empty() ? "" : t.front();
    }
    std::string boostCaption() {
        CCButton* b = buttonWithTag(train_->boostPart(), TrainLayer::kTagBoostButton);
        const auto t = b ? texts(b) : std::vector<std::string>{};
        return t.empty() ? "" : t.front();
    }
    // Closed models are tapped as well; whether the tap has an effect is for the caller to check
    // through getChosenModel or states.
    void chooseModel(int index) {
        CCButton* b = train_->modelButton(index);
        ASSERT_NE(b, nullptr);
        dropToast();
        clock_.advanceMicros(300000);
        tapMiddle(b);
        settle();
    }
    // Missing buttons are skipped, so the length of the result tells how many models are shown.
    std::vector<unsigned> states() {
        std::vector<unsigned> out;
        for (int i = 0; i < TrainLayer::kMaxModels; ++i)
            if (CCButton* b = train_->modelButton(i)) out.push_back(b->getState());
        return out;
    }
    void startSwift() {
        chooseModel(kSwift);
        tapButton(train_->boostPart(), TrainLayer::kTagTrainButton);
    }
    // Set in SetUp and kept while tabs change; the tests ignore what later showTab calls return.
    TrainLayer* train_ = nullptr;
};

TEST_F(TrainingTest, TheTabAsksEachTimeAndShowsSixModelsAgainstTheVipLevel) {
    EXPECT_EQ(count(1028), 1);
    // Four training places, three heroes: one empty cell that ignores a tap.
    EXPECT_EQ(train_->cellCount(), 4);
    EXPECT_EQ(TrainData::instance()->trains.size(), static_cast<size_t>(kHeroes));
    Node* empty = train_->getStrip()->getCurButton(3);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(texts(empty).empty());
    tapMiddle(empty);
    settle();
    EXPECT_EQ(train_->getSelected(), 0);
    // Seven models in the table, six shown; VIP 1 opens those of VIP 0 and 1.
    const unsigned n = CCButton::kStateNormal, p = CCButton::kStatePressed, d = CCButton::kStateDisabled;
    // With VIP 1 the models at index 3 and 4 are closed, and index 0 is ticked before anyone has
    // chosen.
    EXPECT_EQ(states(), (std::vector<unsigned>{p, n, n, d, d, n}));
    EXPECT_TRUE(hasText(train_->modelPart(), "Opens at VIP 3"));
    EXPECT_FALSE(hasText(train_->modelPart(), "Secret training"));
    EXPECT_EQ(trainCaption(), "Training");
    EXPECT_TRUE(hasText(train_->statusPart(), "Model: None"));
    EXPECT_TRUE(hasText(train_->statusPart(), "Training: 0/4")) << ::testing::PrintToString(texts(train_->statusPart()));
    // A touch on a closed model changes nothing; on an open one ticks it alone.
    chooseModel(3);
    EXPECT_EQ(train_->getChosenModel(), 0);
    chooseModel(2);
    EXPECT_EQ(states(), (std::vector<unsigned>{n, n, p, d, d, n}));
    // Showing the tab again asks again.
    showTab(0);
    showTab(kTabTraining);
    // SetUp caused the first query and coming back the second; showing tab 0 in between sends
    // none.
    EXPECT_EQ(count(1028), 2);
}

TEST_F(TrainingTest, StartingAndEndingATraining) {
    startSwift();
    EXPECT_EQ(item(lastQuery(1029), "ActionType"), "0");
    EXPECT_EQ(item(lastQuery(1029), "TrainingId"), "6");
    EXPECT_EQ(item(lastQuery(1029), "GeneralId"), "100001");
    // The second query follows the accepted start: the client asks for the whole list again.
    EXPECT_EQ(count(1028), 2);
    EXPECT_TRUE(toastSays("The training has started."));
    // The price is taken on the server: 88000 - 600 leaves 87400 coins in its record.
    EXPECT_EQ(record()["summary"]["coins"], 88000 - 600);
    // While training only its model is ticked, the others disabled.
    const unsigned p = CCButton::kStatePressed, d = CCButton::kStateDisabled;
    EXPECT_EQ(states(), (std::vector<unsigned>{d, d, d, d, d, p}));
    EXPECT_EQ(trainCaption(), "End");
    EXPECT_TRUE(hasText(train_->statusPart(), "Model: Swift training"));
    EXPECT_TRUE(hasText(train_->getStrip(), "Tr"));
    // A hero's countdown is tagged kTagTimerBase plus its index in the list, so the lord's is at
    // offset 0.
    EXPECT_NE(train_->getChildByTag(TrainLayer::kTagTimerBase + 0), nullptr);
    // Ending it asks first; the alert's sure sends 1029(1, 0).
    tapButton(train_->boostPart(), TrainLayer::kTagTrainButton);
    ASSERT_NE(train_->getEndAlert(), nullptr);
    EXPECT_TRUE(hasText(train_->getEndAlert(), "End the training now for 20 flowers?"));
    // The confirmation is called directly instead of tapped; the query must not depend on the
    // sender, which is null here.
    train_->getEndAlert()->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(item(lastQuery(1029), "ActionType"), "1");
    EXPECT_EQ(item(lastQuery(1029), "TrainingId"), "0");
    EXPECT_EQ(trainCaption(), "Training");
    EXPECT_EQ(train_->getChildByTag(TrainLayer::kTagTimerBase + 0), nullptr);
}

TEST_F(TrainingTest, RefusalsToastAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> set;
        const char* message;
    } cases[] = {
        {"slots full", [](nlohmann::json& r) { r["training"]["slots"] = 0; }, "Every training place is taken."},
        {"below the VIP", [](nlohmann::json& r) { r["summary"]["vipLevel"] = 0; }, "higher VIP level"},
    };
    // Each case starts from a fresh world, so the closed places of the first case don't cause the
    // refusal in the second. The query count is read after the reset, as the new window has asked
    // 1028 itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        c.set(record());
        dropToast();
        const int asked = count(1028);
        // The choice matters: model 0 needs no VIP level and would not be refused for it, so this
        // case needs a model that looks open to the client but not to the server.
        if (std::string(c.name) == "below the VIP") {
            // The layer still thinks VIP 1: model 2 (VIP 1) looks open.
            chooseModel(2);
        } else {
            chooseModel(0);
        }
        CCButton* b = buttonWithTag(train_->boostPart(), TrainLayer::kTagTrainButton);
        ASSERT_NE(b, nullptr);
        clock_.advanceMicros(300000);
        tapMiddle(b);
        settle();
        bool said = false;
        for (const std::string& t : toastTexts()) said = said || t.find(c.message) != std::string::npos;
        EXPECT_TRUE(said);
        // A refusal must not reload the list; an accepted start would have raised this count.
        EXPECT_EQ(count(1028), asked);
        EXPECT_EQ(trainCaption(), "Training");
    }
}

TEST_F(TrainingTest, TheBoostRestartsTheCoolDownUntilItBlocksThenClearsIt) {
    tapButton(train_->boostPart(), TrainLayer::kTagBoostButton);
    EXPECT_EQ(item(lastQuery(1030), "GeneralId"), "100001");
    auto* cool = dynamic_cast<CCTimerLabel*>(train_->getChildByTag(TrainLayer::kTagCoolDown));
    ASSERT_NE(cool, nullptr);
    EXPECT_EQ(cool->getTime(), 600);
    // The first boost gives 600 s and three more bring it to 4 x 600 = 2400 s, where byte3 turns
    // to 1 and the button changes to "Clear".
    for (int i = 0; i < 3; ++i) tapButton(train_->boostPart(), TrainLayer::kTagBoostButton);
    // The label is looked up again because a boost may have put a new one in its place.
    cool = dynamic_cast<CCTimerLabel*>(train_->getChildByTag(TrainLayer::kTagCoolDown));
    ASSERT_NE(cool, nullptr);
    EXPECT_EQ(cool->getTime(), 2400);
    EXPECT_EQ(TrainData::instance()->header.byte3, 1);
    EXPECT_EQ(boostCaption(), "Clear");
    // Blocked: the button asks the cool-down's price, then the confirmation.
    const int boosts = count(1030);
    tapButton(train_->boostPart(), TrainLayer::kTagBoostButton);
    EXPECT_EQ(count(1030), boosts);
    EXPECT_EQ(item(lastQuery(1017), "Optype"), "1");
    EXPECT_EQ(item(lastQuery(1017), "ColdTimeType"), "1");
    ASSERT_NE(cool->getConfirmAlert(), nullptr);
    cool->getConfirmAlert()->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(item(lastQuery(1017), "Optype"), "2");
    // The label is gone from the tab by now, so the cool pointer must not be used from here on.
    EXPECT_EQ(train_->getChildByTag(TrainLayer::kTagCoolDown), nullptr);
    EXPECT_EQ(TrainData::instance()->header.int1, 0);
    EXPECT_EQ(boostCaption(), "Boost");
}

TEST_F(TrainingTest, ATrainingCountdownEndsOnItsOwnAndTheCoolDownOnItsOwn) {
    // A cool-down of 5 s and the lord in a training of 12 s.
    const int64_t now = full_.players.now();
    record()["training"]["coolUntil"] = now + 5;
    record()["cards"][0]["training"] = {{"modeId", 6}, {"endsAt", now + 12}, {"exp", 100}};
    // Leaving and returning makes the client ask again and build both countdowns from the edited
    // record.
    showTab(0);
    showTab(kTabTraining);
    ASSERT_NE(train_->getChildByTag(TrainLayer::kTagCoolDown), nullptr);
    ASSERT_NE(train_->getChildByTag(TrainLayer::kTagTimerBase + 0), nullptr);
    // The cool-down ends first: the training goes on.
    full_.players.advance(6);
    // Server and client have separate clocks, moved by 6 s and 6000 ms, and they have to stay in
    // step. After this the cool-down of 5 s is over and the training has 12 - 6 = 6 s left.
    advance(6000);
    EXPECT_EQ(train_->getChildByTag(TrainLayer::kTagCoolDown), nullptr);
    EXPECT_EQ(TrainData::instance()->header.int1, 0);
    EXPECT_GT(TrainData::instance()->trains[0].remaining, 0);
    EXPECT_EQ(trainCaption(), "End");
    // The training's own countdown ends: its entry is over, the cool-down untouched.
    TrainData::instance()->header.int1 = 77;
    full_.players.advance(7);
    // 13 s have passed in total, one more than the training needs. The 77 put into int1 is a
    // marker: if the training's end cleared the cool-down or reloaded the header, the value would
    // change.
    advance(7000);
    EXPECT_EQ(TrainData::instance()->trains[0].remaining, 0);
    EXPECT_EQ(TrainData::instance()->header.int1, 77);
    EXPECT_EQ(train_->getChildByTag(TrainLayer::kTagTimerBase + 0), nullptr);
    EXPECT_EQ(trainCaption(), "Training");
}

TEST_F(TrainingTest, TheSelectionFollowsTheGeneralIdAndA1028UnderTabZeroIsHandled) {
    clock_.advanceMicros(300000);
    tapMiddle(train_->getStrip()->getCurButton(1));
    settle();
    ASSERT_EQ(train_->getSelected(), 1);
    // The server lists the heroes the other way round.
    nlohmann::json& cards = record()["cards"];
    // Turning three cards round leaves the middle one at index 1, so the selected hero keeps both
    // its id, 100002, and its index.
    std::reverse(cards.begin(), cards.end());
    showTab(0);
    // Sent directly while tab 0 is in front, so the reply reaches the training layer when it isn't
    // the tab shown.
    GameAction::Instance()->ActionRequest(1028);
    settle();
    EXPECT_EQ(TrainData::instance()->trains[static_cast<size_t>(train_->getSelected())].generalId, 100002);
    EXPECT_EQ(train_->getSelected(), 1);
    // The hero gone and the index beyond the list: the first hero.
    cards.erase(cards.begin() + 1, cards.end());
    // One card is left, so the old index 1 points past the end and the selection has to fall back
    // to 0. The strip keeps four cells, as it counts places and not heroes.
    GameAction::Instance()->ActionRequest(1028);
    settle();
    EXPECT_EQ(train_->getSelected(), 0);
    EXPECT_EQ(train_->cellCount(), 4);
}

TEST_F(TrainingTest, CutAndFailedRepliesChangeNothing) {
    tapButton(train_->boostPart(), TrainLayer::kTagBoostButton);
    // A copy by value, taken after a real boost, so the later comparisons are against a running
    // cool-down and not against zeros.
    const TrainData before = *TrainData::instance();
    struct Case {
        int id;
        std::string body;
    } cases[] = {
        {1030, wire::WireWriter().u8(0).wstr("ok").u8(1).bytes()},
        {1030, std::string()},
        {1029, std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        script(c.id, c.body);
        const int asked = count(1028);
        // The scripted reply is used only if the matching query goes out, so the action id decides
        // which button is tapped.
        tapButton(train_->boostPart(), c.id == 1030 ? TrainLayer::kTagBoostButton : TrainLayer::kTagTrainButton);
        EXPECT_FALSE(toastTexts().empty());
        // A reply that can't be read fully must not count as success, which would have asked 1028
        // again.
        EXPECT_EQ(count(1028), asked);
        EXPECT_EQ(TrainData::instance()->header.int1, before.header.int1);
        EXPECT_EQ(TrainData::instance()->short1, before.short1);
        unscript();
    }
    // A cut 1028 reads as empties: no hero, nothing drawn, no crash.
    script(1028, wire::WireWriter().u8(1).u8(0).bytes());
    showTab(0);
    showTab(kTabTraining);
    EXPECT_EQ(train_->cellCount(), 0);
    unscript();
    showTab(0);
    showTab(kTabTraining);
    // With the real reply back, the four cells return: a cut list does no lasting harm to the
    // layer.
    EXPECT_EQ(train_->cellCount(), 4);
}

TEST_F(TrainingTest, TheExperienceFillStaysWithinTheBar) {
    struct Case {
        int exp, need;
        // The share is held between 0 and 1: 300 of 100 stays at 1 and -20 of 100 at 0. A need of
        // zero or less counts as a full bar, so nothing is divided by it.
        float share;  // of the full fill
    } cases[] = {{50, 100, 0.5f}, {300, 100, 1}, {-20, 100, 0}, {5, 0, 1}, {5, -3, 1}};
    float full = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        // The numbers are written into the shared data directly, and singleScrollClick makes the
        // layer draw them without asking the server.
        TrainData::instance()->trains[0].int3 = c.exp;
        TrainData::instance()->trains[0].int4 = c.need;
        train_->singleScrollClick(train_->getStrip());
        Node* bar = train_->statusPart()->getChildByTag(TrainLayer::kTagBar);
        ASSERT_NE(bar, nullptr);
        auto* fill = dynamic_cast<Sprite*>(bar->getChildByTag(TrainLayer::kTagFill));
        ASSERT_NE(fill, nullptr);
        // The bar's full width isn't known beforehand, so it is taken from the first case, which
        // has to stay first. A half fill 100 wide gives full = 200, and the expected widths are
        // then 100, 200, 0, 200 and 200.
        if (full == 0) full = fill->getContentSize().width * 2;  // the first case is half
        EXPECT_NEAR(fill->getTextureRect().size.width, full * c.share, 0.5f);
    }
}

TEST_F(TrainingTest, GuideElevenFortyPointsAtTheTrainButtonOnce) {
    MainCityData::instance()->pendingGuideId = TrainLayer::kGuideTraining;
    train_->singleScrollClick(train_->getStrip());
    NewbieGuideLayer* g = NewbieGuideLayer::existing();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getNoveiceGuideId(), TrainLayer::kGuideTraining);
    // The pending id is used up when the guide is shown. That is why the second redraw, after the
    // guide's own id is set back to -1, must not bring it up again.
    EXPECT_EQ(MainCityData::instance()->pendingGuideId, -1);
    g->setNoveiceGuideId(-1);
    train_->singleScrollClick(train_->getStrip());
    EXPECT_EQ(g->getNoveiceGuideId(), -1);
}

}  // namespace
}  // namespace heroes_test
