// The order of a battle's events on a fixed-step clock, checked against
// what each kind of action is to show.
#include <cmath>

#include "BattleTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/GameUI/BattleScene/BattleOverLayer.h"
#include "game/data/BattleData.h"
#include "game/data/StaticData.h"

namespace battle_test {
namespace {

using devserver::BattleAction;
using devserver::BattleRecord;
using Trace = std::vector<std::string>;

const std::set<std::string> kFlow = {"star", "cutin", "cutin-over", "name",  "move",   "over",    "hit",
                                     "mark", "crit",  "number",     "shake", "clouds", "banner", "overGame"};

class BattleSequencing : public BattleTest {
protected:
    // Plays the record from its intro to its end.
    TracedBattle* play(const BattleRecord& record) {
        load(record);
        TracedBattle* b = start();
        EXPECT_TRUE(runUntil([&] { return b->overs > 0; }, 30)) << "the battle never ended";
        return b;
    }
    BattleOverLayer* resultScreen(TracedBattle* b) {
        for (engine::Node* child : engine::each<engine::Node>(b->getChildren()))
            if (auto* over = dynamic_cast<BattleOverLayer*>(child)) return over;
        return nullptr;
    }
};

struct Row {
    const char* name;
    BattleRecord record;
    Trace expected;
};

TEST_F(BattleSequencing, EachKindOfActionPlaysInItsOrder) {
    const auto aren = effect(kPlayer, kAren, 0, 0, 50);
    BattleRecord combo = twoOnTwo(
        {action(1, kPlayer, kDara, 0, kFara, {effect(kPlayer, kDara, 0)}, {effect(0, kFara, -200)}, 0, 1004)});
    combo.side1.generals[1] = general(kPlayer, kDara, 4);
    BattleRecord field = twoOnTwo({action(2, 0, kEdric, kPlayer, kAren,
                                          {effect(kPlayer, kAren, -100), effect(kPlayer, kBryn, -100)}, {}, 0, 1003)});
    field.side2.generals[1] = general(0, kEdric, 1);
    const std::vector<Row> rows = {
        {"plain attack",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {aren}, {effect(0, kFara, -100)})}),
         {"move 1", "over 1", "hit 1 0", "hit 13 0", "number 13 :100", "overGame"}},
        // The hits, the counter mark, the counter's attack and its hits.
        {"counter-attack",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {effect(kPlayer, kAren, -40)}, {effect(0, kFara, -100, 3)})}),
         {"move 1", "over 1", "hit 1 0", "hit 13 3", "number 13 :100", "mark 13 3", "move 13", "over 13",
          "hit 1 0", "hit 13 3", "number 1 :40", "overGame"}},
        {"critical hit",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {aren}, {effect(0, kFara, -150)}, 0, 0, 1)}),
         {"move 1", "over 1", "hit 1 0", "hit 13 0", "crit 13", "number 13 :150", "overGame"}},
        {"critical counter-attack",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {effect(kPlayer, kAren, -40)}, {effect(0, kFara, -100, 3)},
                          0, 0, 1)}),
         {"move 1", "over 1", "hit 1 0", "hit 13 3", "crit 13", "number 13 :100", "mark 13 3", "move 13",
          "over 13", "hit 1 0", "hit 13 3", "number 1 :40", "overGame"}},
        // A critical counter the server already marked critical: one bonus, still a counter.
        {"critical counter sent as kind 103",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {effect(kPlayer, kAren, -40)}, {effect(0, kFara, -100, 103)},
                          0, 0, 1)}),
         {"move 1", "over 1", "hit 1 0", "hit 13 3", "crit 13", "number 13 :100", "mark 13 3", "move 13",
          "over 13", "hit 1 0", "hit 13 3", "crit 13", "number 1 :40", "overGame"}},
        // The attacker counters on its own effect: its counter's end is awaited like any other.
        {"counter on the attacker's own effect",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {effect(kPlayer, kAren, -40, 3)}, {effect(0, kFara, -100)})}),
         {"move 1", "over 1", "hit 1 3", "hit 13 0", "number 13 :100", "mark 1 3", "move 1", "over 1", "hit 1 3",
          "hit 13 0", "number 1 :40", "overGame"}},
        // Two counters: the counters' hits land once, after the last counter, and the next action follows.
        {"two counter-attackers",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {effect(kPlayer, kAren, -40)},
                          {effect(0, kFara, -100, 3), effect(0, kCael, -50, 3)}),
                   action(2, 0, kCael, kPlayer, kBryn, {effect(kPlayer, kBryn, -30)}, {})}),
         {"move 1", "over 1", "hit 1 0", "hit 10 3", "hit 13 3", "number 10 :50", "number 13 :100", "mark 10 3",
          "mark 13 3", "move 10", "move 13", "over 10", "over 13", "hit 1 0", "hit 10 3", "hit 13 3",
          "number 1 :40", "move 10", "over 10", "hit 4 0", "number 4 :30", "overGame"}},
        {"combo skill",
         combo,
         {"star 4", "cutin", "cutin-over", "move 4", "over 4", "hit 4 0", "hit 13 0", "number 13 :200",
          "shake on", "shake off", "overGame"}},
        {"whole-field skill",
         field,
         {"name 10", "move 10", "over 10", "hit 1 0", "hit 4 0", "number 1 :100", "number 4 :100", "overGame"}},
        // An opposing target but no effect on its side: no motion at all.
        {"no opposing effect",
         twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {effect(kPlayer, kBryn, 50)}, {})}),
         {"over 1", "hit 4 0", "number 4 :50", "overGame"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TracedBattle* b = play(row.record);
        // Every delay can start a frame late and end on the next frame.
        const double u = b->getTimeUnit(), frame = 2.0 / 30 + 1e-6;
        EXPECT_EQ(b->trace(kFlow), row.expected);
        // Every action ends 1.3 u after its last defender reported.
        double lastHit = 0;
        for (const Event& e : b->events)
            if (e.what.rfind("hit ", 0) == 0) lastHit = e.t;
        EXPECT_NEAR(b->at("overGame") - lastHit, 1.3 * u, frame);
        const std::string name = row.name;
        if (name == "counter-attack") {
            EXPECT_NEAR(b->at("mark 13") - b->at("hit 13"), 0.2 * u, frame);
            // The mark stays 0.8 u; the counter's travelling clip follows its 0.15 s attack clip.
            EXPECT_NEAR(b->at("move 13") - b->at("mark 13"), 0.8 * u + 0.15, 1.5 * frame);
            // The counter runs from its own head point to the one of the general it answers.
            EXPECT_EQ(b->trace({"path"}), (Trace{"path 1 170,175>380,175", "path 13 380,175>170,175"}));
        } else if (name == "critical hit") {
            // The bonus is taken off again: the record is as it came.
            EXPECT_EQ(b->getRecord()->logs[0].effects2[0].kind, 0);
            EXPECT_EQ(BattleData::instance()->logs[0].effects2[0].kind, 0);
            const Trace first = b->trace(kFlow);
            step(u);
            ASSERT_NE(resultScreen(b), nullptr);
            b->events.clear();
            b->notifyBattleOverLayer(resultScreen(b));
            ASSERT_TRUE(runUntil([&] { return b->overs > 1; }, 20));
            EXPECT_EQ(b->trace(kFlow), first) << "the replay shows another fight";
        } else if (name == "combo skill") {
            EXPECT_NEAR(b->at("cutin-over") - b->at("star"), 4.1 * u, frame);
            // The scene shakes from the hits until the defence clip has ended (4 frames of 0.1 u) and 0.1 s more.
            EXPECT_NEAR(b->at("shake off") - b->at("shake on"), 0.4 * u + 0.1, frame);
            EXPECT_EQ(engine::Director::instance()->getRunningScene()->getChildByTag(BattleScene::kTagPortrait),
                      nullptr);
        } else if (name == "whole-field skill") {
            const engine::Size win = engine::Director::instance()->getWinSize();
            const MySprite* edric = b->getFighter(10);
            const float o = static_cast<float>(static_cast<int>(edric->getContentSize().height * edric->getScale() / 5));
            EXPECT_FLOAT_EQ(b->clipStart.x, win.width / 2 - 130);
            EXPECT_FLOAT_EQ(b->clipStart.y, win.height / 2 - o);
        } else if (name == "no opposing effect") {
            EXPECT_EQ(b->at("over 1"), b->at("hit 4"));  // at once, no attack
        }
        scene_->removeChild(b);
    }
}

// Records a battle could hang on: every one ends within a bounded time.
TEST_F(BattleSequencing, ActionsThatNobodyAnswersStillEnd) {
    auto withStranger = [&](std::vector<BattleAction> actions) {
        BattleRecord r = twoOnTwo(std::move(actions));
        r.side1.generals.push_back(general(kPlayer, kUnknown, 7));  // no fighter can be made
        r.side2.generals.push_back(general(0, kUnknown, 7));
        return r;
    };
    BattleRecord sharedSlot = twoOnTwo({action(1, kPlayer, kCael, 0, kFara, {}, {effect(0, kFara, -10)}),
                                        action(2, 0, kFara, kPlayer, kAren, {effect(kPlayer, kAren, -10)}, {})});
    sharedSlot.side1.generals.push_back(general(kPlayer, kCael, 1));  // Aren's place
    const struct {
        const char* name;
        BattleRecord record;
        int hits;
    } rows[] = {
        {"absent attacker", withStranger({action(1, kPlayer, kUnknown, 0, kFara, {}, {effect(0, kFara, -100)})}), 1},
        {"absent target", withStranger({action(1, kPlayer, kAren, 0, kUnknown, {}, {effect(0, kFara, -100)})}), 1},
        {"effect on an absent general",
         withStranger({action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kUnknown, -100)})}), 0},
        {"effects on a present and an absent general",
         withStranger({action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -10), effect(0, kUnknown, -10)})}),
         1},
        {"no effects", twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {}, {})}), 0},
        {"counter by an absent general",
         withStranger({action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -10), effect(0, kUnknown, -10, 3)})}),
         1},
        {"two generals in one slot", sharedSlot, 2},
        {"no actions", twoOnTwo({}), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        load(row.record);
        TracedBattle* b = startFight();
        EXPECT_TRUE(runUntil([&] { return b->overs > 0; }, 15));
        EXPECT_EQ(b->trace({"hit"}).size(), static_cast<size_t>(row.hits));
        step(2);
        EXPECT_EQ(b->overs, 1);
        scene_->removeChild(b);
    }
    // The first of two generals in one slot keeps it; the second is left out.
    load(sharedSlot);
    TracedBattle* b = start();
    step(2.5);
    ASSERT_NE(b->getFighter(1), nullptr);
    EXPECT_EQ(b->getFighter(1)->getInfo().generalId, kAren);
}

TEST_F(BattleSequencing, OneBannerARoundWithItsDigits) {
    std::vector<BattleAction> actions;
    for (int round : {0, 1, 1, 2, 12})
        actions.push_back(action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)}, round));
    load(twoOnTwo(actions));
    TracedBattle* b = startFight();
    std::vector<std::vector<engine::Point>> layouts;
    ASSERT_TRUE(runUntil(
        [&] {
            if (engine::Node* banner = b->getChildByTag(BattleScene::kTagRoundBanner)) {
                if (layouts.size() < b->trace({"banner"}).size()) {
                    layouts.emplace_back();
                    for (engine::Node* child : engine::each<engine::Node>(banner->getChildren()))
                        layouts.back().push_back(child->getPosition());
                }
            }
            return b->overs > 0;
        },
        40));
    EXPECT_EQ(b->trace({"banner"}), (Trace{"banner 1", "banner 2", "banner 12"}));
    ASSERT_EQ(layouts.size(), 3u);
    // The digits, then "60789" and "60790".
    EXPECT_EQ(layouts[1], (std::vector<engine::Point>{{70, 18}, {50, 18}, {115, 18}}));
    EXPECT_EQ(layouts[2], (std::vector<engine::Point>{{70, 18}, {85, 18}, {50, 18}, {125, 18}}));
}

// Stage clouds come between the thirds of a long fight, never before its
// last round; between every round of a short one; never in a team battle.
TEST_F(BattleSequencing, StagesChangeByTheRoundOfTheNextAction) {
    const struct {
        std::vector<int> rounds;
        int type;
        Trace expected;
    } rows[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9},
         1,
         {"banner 1", "banner 2", "banner 3", "clouds 1", "banner 4", "banner 5", "banner 6", "clouds 2",
          "banner 7", "banner 8", "banner 9"}},
        {{1, 2, 3}, 1, {"banner 1", "clouds 1", "banner 2", "clouds 2", "banner 3"}},
        {{1, 1, 3}, 3, {"banner 1", "clouds 2", "banner 3"}},
        {{1, 1}, 1, {"banner 1"}},
        {{1, 2, 3}, 2, {"banner 1", "banner 2", "banner 3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.rounds) + " type " + std::to_string(row.type));
        StaticData::instance()->battleType = static_cast<int16_t>(row.type);
        StaticData::instance()->timeUnit = 0.4f;
        std::vector<BattleAction> actions;
        for (int round : row.rounds)
            actions.push_back(action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)}, round));
        load(twoOnTwo(actions));
        TracedBattle* b = startFight();
        const int number = b->getBackgroundNumber();
        std::vector<std::string> backgrounds;
        ASSERT_TRUE(runUntil([&] { return b->overs > 0; }, 60));
        EXPECT_EQ(b->trace({"banner", "clouds"}), row.expected);
        if (row.type == 1 && row.rounds.size() == 9) {
            EXPECT_EQ(b->getStage(), 2) << "the last background is j" << number + 2;
        }
        scene_->removeChild(b);
    }
}

}  // namespace
}  // namespace battle_test
