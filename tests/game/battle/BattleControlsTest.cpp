// The speed and result buttons and the screen-wide tap that shows them,
// also while a cut-in plays or the scene shakes.
#include "BattleTest.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/BattleScene/BattleOverLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/data/StaticData.h"

namespace battle_test {
namespace {

using devserver::BattleAction;
using devserver::BattleRecord;

// Fixture for the control tests: it scripts a fight, taps at fixed screen points and reads the
// outcome from the scene's nodes. showControls has to come before tapSpeed and tapResult, since
// those tap at y 13 while the hidden buttons stand at y -20.
class BattleControls : public BattleTest {
protected:
    // A long plain fight of the given rounds.
    static BattleRecord fight(const std::vector<int>& rounds) {
        // One action per entry, and the entry is the action's round: {1, 1} stays within a single
        // round, while {1, 2, 3} passes from round to round and so brings stage changes.
        std::vector<BattleAction> actions;
        for (int round : rounds)
            actions.push_back(action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)}, round));
        return twoOnTwo(actions);
    }
    void showControls() {
        // The tap is a toggle, so a second call hides the buttons again. The wait outlasts the
        // slide, which is still under way after 0.1.
        tap(240, 160);
        step(0.3);
    }
    void tapSpeed() {
        tap(20, 13);
        step(0.3);  // beyond the button's repeat guard
    }
    void tapResult() {
        tap(466, 13);
        step(0.3);
    }
    static int tips() {
        // A count rather than a flag, because an earlier tip may still be up: callers compare the
        // number before and after a tap.
        int n = 0;
        for (engine::Node* child : engine::each<engine::Node>(engine::Director::instance()->getRunningScene()->getChildren()))
            n += dynamic_cast<TipsActionLayer*>(child) != nullptr;
        return n;
    }
    static bool showsResult(BattleScene* b) {
        for (engine::Node* child : engine::each<engine::Node>(b->getChildren()))
            if (dynamic_cast<BattleOverLayer*>(child)) return true;
        return false;
    }
    static std::string speedLabel(BattleScene* b) {
        // A missing label gives an empty text, so a comparison fails instead of crashing; the
        // speed button itself must exist.
        auto* label = dynamic_cast<CCLabelExtShadow*>(
            b->getSpeedButton()->getChildByTag(BattleScene::kTagSpeedLabel));
        return label ? label->getString() : "";
    }
};

TEST_F(BattleControls, TappingTheScreenSlidesTheButtonsInAndOut) {
    load(fight({1, 1, 1, 1}));
    TracedBattle* b = startFight();
    ASSERT_NE(b->getSpeedButton(), nullptr);
    ASSERT_NE(b->getResultButton(), nullptr);
    step(0.3);
    EXPECT_FLOAT_EQ(b->getSpeedButton()->getPositionY(), -20);
    EXPECT_FLOAT_EQ(b->getResultButton()->getPositionY(), -20);
    tap(240, 160);
    // A look in mid-slide: a button that jumped straight to 13 would meet the later checks but not
    // this one.
    step(0.1);
    EXPECT_GT(b->getSpeedButton()->getPositionY(), -20);
    EXPECT_LT(b->getSpeedButton()->getPositionY(), 13);
    step(0.2);
    EXPECT_FLOAT_EQ(b->getSpeedButton()->getPositionY(), 13);
    EXPECT_FLOAT_EQ(b->getResultButton()->getPositionY(), 13);
    EXPECT_FLOAT_EQ(b->getSpeedButton()->getPositionX(), 20);
    EXPECT_FLOAT_EQ(b->getResultButton()->getPositionX(), 460);
    tap(240, 160);
    step(0.3);
    EXPECT_FLOAT_EQ(b->getSpeedButton()->getPositionY(), -20);
    EXPECT_FLOAT_EQ(b->getResultButton()->getPositionY(), -20);
}

// 0.7 -> 0.55 -> 0.4 -> 0.7; an unusual stored unit starts again at 0.7. The
// label follows, StaticData keeps the unit for the next battle and every
// fighter takes it.
TEST_F(BattleControls, SpeedCyclesThroughThreeUnits) {
    // Each row is the stored unit, the label it starts with and the unit after each tap. The 0.3
    // row starts with the label of 0.4, yet its first tap gives 0.7.
    const struct {
        float stored;
        const char* label;
        std::vector<float> taps;
    } rows[] = {
        {0.7f, "SPEED_1", {0.55f, 0.4f, 0.7f, 0.55f}},
        {0.55f, "SPEED_2", {0.4f}},
        {0.4f, "SPEED_3", {0.7f}},
        {0.3f, "SPEED_3", {0.7f, 0.55f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        StaticData::instance()->timeUnit = row.stored;
        // Eight actions keep the fight going while the taps, up to four of 0.3 each, are made.
        load(fight({1, 1, 1, 1, 1, 1, 1, 1}));
        TracedBattle* b = startFight();
        EXPECT_EQ(speedLabel(b), CCLocalizedString(row.label));
        showControls();
        for (float unit : row.taps) {
            tapSpeed();
            EXPECT_FLOAT_EQ(b->getTimeUnit(), unit);
            EXPECT_FLOAT_EQ(StaticData::instance()->timeUnit, unit);
            // Comparing floats exactly works here because unit holds the very literals it is
            // compared with.
            EXPECT_EQ(speedLabel(b), CCLocalizedString(unit == 0.7f ? "SPEED_1" : unit == 0.55f ? "SPEED_2" : "SPEED_3"));
            // Walks the slots of both sides; an empty slot gives null and is skipped. At unit 0.55
            // a fighter's effect speed has to be 0.11.
            for (int s = 0; s < 2 * BattleScene::kSlots; ++s) {
                if (const MySprite* f = b->getFighter(s)) {
                    EXPECT_FLOAT_EQ(f->getaddSpeed(), unit);
                    EXPECT_FLOAT_EQ(f->getPlayEffectSpeed(), 0.2f * unit);
                }
            }
        }
        scene_->removeChild(b);
    }
}

// A first campaign fight cannot be skipped until its first stage change;
// a replay keeps the block until a stage change clears it.
TEST_F(BattleControls, ResultButtonWaitsForTheFirstStageOfAFirstFight) {
    StaticData* statics = StaticData::instance();
    statics->battleType = 1;
    statics->stageFlag = 0;
    load(fight({1, 2, 3}));
    TracedBattle* b = startFight();
    EXPECT_TRUE(b->isResultBlocked());
    showControls();
    tapResult();
    // The blocked press is answered with a tip, and the fight goes on with its fighters on the
    // stage.
    EXPECT_EQ(tips(), 1);
    EXPECT_FALSE(showsResult(b));
    EXPECT_EQ(b->getFighter(1)->getParent() != nullptr, true);
    ASSERT_TRUE(runUntil([&] { return !b->trace({"clouds-over"}).empty(); }, 20));
    EXPECT_FALSE(b->isResultBlocked());
    // Tapping without this check could hide buttons that are already in, and the press on the
    // result button would then miss.
    if (b->getResultButton()->getPositionY() < 0) showControls();
    tapResult();
    EXPECT_TRUE(showsResult(b));
    EXPECT_EQ(b->getFighter(1), nullptr);

    // Without a stage change the block stays, through the replay too.
    scene_->removeChild(b);
    // Both actions share round 1, so no stage change comes to lift the block.
    load(fight({1, 1}));
    b = startFight();
    ASSERT_TRUE(runUntil([&] { return b->overs > 0; }, 20));
    step(1);
    ASSERT_TRUE(showsResult(b));
    for (engine::Node* child : engine::each<engine::Node>(b->getChildren()))
        if (auto* over = dynamic_cast<BattleOverLayer*>(child)) {
            // Calls what the result screen's replay button calls. The loop must stop here, as the
            // replay takes the result screen out of the children being walked.
            b->notifyBattleOverLayer(over);
            break;
        }
    step(1.5);
    EXPECT_TRUE(b->isReplay());
    EXPECT_TRUE(b->isResultBlocked());
    showControls();
    const int before = tips();
    tapResult();
    EXPECT_EQ(tips(), before + 1);
    EXPECT_FALSE(showsResult(b));
}

TEST_F(BattleControls, OnlyAFirstCampaignFightBlocksTheResult) {
    const struct {
        int type, stageFlag;
        bool blocked;
    } rows[] = {{1, 0, true}, {1, 1, false}, {3, 0, false}, {6, 0, false}};
    for (const auto& row : rows) {
        StaticData::instance()->battleType = static_cast<int16_t>(row.type);
        StaticData::instance()->stageFlag = static_cast<uint8_t>(row.stageFlag);
        load(fight({1, 1}));
        TracedBattle* b = startFight();
        EXPECT_EQ(b->isResultBlocked(), row.blocked) << row.type << " " << row.stageFlag;
        scene_->removeChild(b);
    }
}

// Taps during a cut-in and the shake after it change nothing of the flow;
// the result button ends the battle even then, and nothing reports later.
TEST_F(BattleControls, TapsDuringCutInsAndShakes) {
    // Type 3 does not block the result button, as the table in the test above shows, so it can be
    // pressed in mid cut-in.
    StaticData::instance()->battleType = 3;
    // Two actions with two effects each, which makes the four hits counted below.
    BattleRecord combo = twoOnTwo(
        {action(1, kPlayer, kDara, 0, kFara, {effect(kPlayer, kDara, 0)}, {effect(0, kFara, -200)}, 0, 1004),
         action(2, 0, kFara, kPlayer, kAren, {effect(kPlayer, kAren, -10)}, {effect(0, kFara, 0)})});
    combo.side1.generals[1] = general(kPlayer, kDara, 4);
    for (const char* moment : {"cutin", "shake on"}) {
        SCOPED_TRACE(moment);
        // Taps on the screen and on the speed button play on.
        load(combo);
        TracedBattle* b = start();
        // at() turns non-negative once the named event is in the trace, so the taps land just as
        // that moment begins.
        ASSERT_TRUE(runUntil([&] { return b->at(moment) >= 0; }, 20));
        tap(240, 160);
        step(0.3);
        tapSpeed();
        tap(240, 160);
        ASSERT_TRUE(runUntil([&] { return b->overs > 0; }, 30));
        EXPECT_EQ(b->trace({"cutin-over"}).size(), 1u);
        EXPECT_EQ(b->trace({"hit"}).size(), 4u);
        scene_->removeChild(b);

        // The result button ends it there and then.
        StaticData::instance()->timeUnit = 0.55f;
        // The unit is set anew just above because the speed tap of the first half left its own in
        // StaticData.
        load(combo);
        b = start();
        ASSERT_TRUE(runUntil([&] { return b->at(moment) >= 0; }, 20));
        showControls();
        tapResult();
        EXPECT_TRUE(showsResult(b));
        // Marks the end of the trace at the press, so that the loop below looks at later events
        // alone.
        const size_t events = b->events.size();
        // Long enough for steps still scheduled by the ended fight to show themselves as hits or
        // as a second end.
        step(8);
        EXPECT_EQ(b->overs, 0);
        EXPECT_EQ(b->getChildByTag(BattleScene::kTagCutIn), nullptr);
        // The portrait hangs on the running scene, not on the battle, so it has to be cleared
        // separately.
        EXPECT_EQ(engine::Director::instance()->getRunningScene()->getChildByTag(BattleScene::kTagPortrait), nullptr);
        EXPECT_EQ(b->getActionByTag(BattleScene::kTagShake), nullptr);
        // A shake stopped halfway must not leave the battle off its middle.
        EXPECT_EQ(b->getPosition(), engine::Point(240, 160));
        // rfind with position 0 matches at the start of the text alone, so this asks whether the
        // event begins with "hit".
        for (size_t i = events; i < b->events.size(); ++i)
            EXPECT_EQ(b->events[i].what.rfind("hit", 0), std::string::npos) << b->events[i].what;
        scene_->removeChild(b);
    }
}

}  // namespace
}  // namespace battle_test
