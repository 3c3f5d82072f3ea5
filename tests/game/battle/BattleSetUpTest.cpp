// How a battle is set up and laid out, and how it ends: places, bases,
// backgrounds, music and projection, the replay, the tear-down, the road
// back to the window that started it, the plot battle's limit and a logout
// in the middle of a fight.
#include <algorithm>

#include "BattleTest.h"
#include "CCKit/CCButton.h"
#include "CCKit/UnTouchLayer.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/gl/TextureCache.h"
#include "engine/support/FileUtils.h"
#include "framework/SoundController.h"
#include "game/GameUI/BattleScene/BattleOverLayer.h"
#include "game/GameUI/BattleScene/ButtleNextLogLayer.h"
#include "game/GameUI/BattleScene/ButtleStarLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/data/ForceData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/NetService.h"

namespace battle_test {
namespace {

using devserver::BattleAction;
using devserver::BattleRecord;
using engine::Node;
using engine::Point;

// Adds fight builders and node searches to the shared fixture. The tests either drive a traced
// battle through start() or startFight(), or let SceneControl open the battle itself, in which
// case the fixture's battle pointer stays null and no events are recorded.
class BattleSetUp : public BattleTest {
protected:
    // The network service goes first, while SceneControl and the game data that the base tear-down
    // frees still exist.
    void TearDown() override {
        NetService::purgeInstance();
        BattleTest::TearDown();
    }
    // Builds a fight that stays in one round: every action carries round 0 and has Aren take 1
    // from Fara, so the length depends on the count alone.
    static BattleRecord fight(int actions) {
        std::vector<BattleAction> list;
        for (int i = 0; i < actions; ++i)
            list.push_back(action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)}, 0));
        return twoOnTwo(list);
    }
    // Looks at direct children only, and the dynamic_cast also counts classes derived from T.
    template <class T>
    static int count(Node* parent) {
        int n = 0;
        for (Node* child : engine::each<Node>(parent->getChildren())) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
    // Every node below root, root included.
    static int countBelow(Node* root, const std::function<bool(Node*)>& match) {
        // Counts the node itself, then adds the totals of its subtrees, so a match does not stop
        // the search beneath it.
        int n = match(root) ? 1 : 0;
        for (Node* child : engine::each<Node>(root->getChildren())) n += countBelow(child, match);
        return n;
    }
    // Returns null as long as the battle has no result screen among its direct children, which
    // lets runUntil use it as a condition.
    static BattleOverLayer* resultScreen(BattleScene* b) {
        for (Node* child : engine::each<Node>(b->getChildren()))
            if (auto* over = dynamic_cast<BattleOverLayer*>(child)) return over;
        return nullptr;
    }
};

// Side 1 stands on the left, front column first; side 2 mirrors it.
TEST_F(BattleSetUp, FightersStandInTheirSlotsWithSideTwoMirrored) {
    // Only side 1 is listed. Side 2 uses the slot number plus 9 and the x mirrored in the 480 wide
    // window: slot 0 at x 208 gives slot 9 at x 272, and its head point goes from 170 to 310.
    const struct {
        int slot;
        Point position, head;
    } table[] = {{0, {208, 270}, {170, 260}}, {1, {208, 175}, {170, 175}}, {2, {208, 80}, {170, 80}},
                 {3, {126, 270}, {100, 260}}, {4, {126, 175}, {100, 175}}, {5, {126, 80}, {100, 80}},
                 {6, {50, 270}, {40, 260}},   {7, {50, 175}, {40, 175}},   {8, {50, 80}, {40, 80}}};
    BattleRecord r = fight(3);
    // Slots 0, 4 and 8 put one general in each column and each row. Aren stands on both sides,
    // told apart by the owner id.
    r.side1.generals = {general(kPlayer, kAren, 0), general(kPlayer, kBryn, 4), general(kPlayer, kCael, 8)};
    r.side2.generals = {general(0, kFara, 0), general(0, kDara, 4), general(0, kAren, 8)};
    load(r);
    TracedBattle* b = startFight();
    for (const auto& row : table) {
        EXPECT_EQ(b->getSlot(row.slot).position, row.position) << row.slot;
        EXPECT_EQ(b->getSlot(row.slot).headPoint, row.head) << row.slot;
        EXPECT_EQ(b->getSlot(row.slot + 9).position, Point(480 - row.position.x, row.position.y)) << row.slot;
        EXPECT_EQ(b->getSlot(row.slot + 9).headPoint, Point(480 - row.head.x, row.head.y)) << row.slot;
    }
    // Slots 9, 13 and 17 are side 2's own slots 0, 4 and 8.
    for (int s : {0, 4, 8, 9, 13, 17}) {
        ASSERT_NE(b->getFighter(s), nullptr) << s;
        EXPECT_EQ(b->getFighter(s)->getPosition(), b->getSlot(s).position) << s;
        EXPECT_EQ(*b->getFighter(s)->getD_Point(), b->getSlot(s).headPoint) << s;
        EXPECT_EQ(b->getFighter(s)->getSide(), s < 9 ? 1 : 2);
    }
    // The two formations lean towards each other.
    EXPECT_FLOAT_EQ(b->getLeftLayer()->getScale(), 0.87f);
    EXPECT_EQ(b->getLeftLayer()->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_EQ(b->getRightLayer()->getAnchorPoint(), Point(1, 0.5f));
}

TEST_F(BattleSetUp, ASideWithAKindFiveGeneralHasNoBases) {
    BattleRecord r = fight(1);
    // Edric is the general of type 5 in the fixture's table. His slot 7 on side 2 becomes field
    // slot 16.
    r.side2.generals.push_back(general(0, kEdric, 7));
    load(r);
    TracedBattle* b = startFight();
    // Side 1 has no such general, so its two fighters keep their bases and show that the rule
    // works per side.
    EXPECT_NE(b->getLeftLayer()->getChildByTag(BattleScene::kTagBase + 0), nullptr);
    EXPECT_NE(b->getLeftLayer()->getChildByTag(BattleScene::kTagBase + 1), nullptr);
    // Fara, Cael and Edric account for all three children, which leaves no room for a base under
    // any of them.
    EXPECT_EQ(b->getRightLayer()->getChildrenCount(), 3u);  // the three fighters only
    EXPECT_FLOAT_EQ(b->getFighter(16)->getScale(), 1);      // Edric's card at full size
    EXPECT_FLOAT_EQ(b->getFighter(13)->getScale(), 0.5f);
}

// A cloud as wide or as high as the window, or larger, still gets a place
// to start from and drifts.
TEST_F(BattleSetUp, CloudsAsLargeAsTheWindowStillDrift) {
    // At two pixels to the point these are 480 by 50, 100 by 320 and 600 by 400 points: as wide as
    // the window, as high as it, and larger both ways.
    writePicture("yun_01@2x.png", 960, 100, render_test::kWhite);
    writePicture("yun_02@2x.png", 200, 640, render_test::kWhite);
    writePicture("yun_03@2x.png", 1200, 800, render_test::kWhite);
    // Must come after SetUp, which also puts its placeholder directory at the front; the later
    // insertion is searched first, so these pictures win.
    engine::FileUtils::shared().insertSearchPathAtFront(dir_.path());
    load(fight(1));
    TracedBattle* b = start();
    step(0.5);
    int clouds = 0;
    for (Node* child : engine::each<Node>(b->getChildren())) {
        // The background shares z order -1 with the clouds, so it has to be left out by its
        // pointer.
        if (child->getZOrder() != -1 || child == b->getBackground()) continue;
        ++clouds;
        // The bound allows 960 points in 20 s, which is 24 after the half second stepped above,
        // plus 1 for rounding: 25 in all.
        EXPECT_LE(child->getPositionX(), 2 * 480.f * 0.5f / 20 + 1);  // placed at or left of 0, moving right
        EXPECT_GE(child->getPositionY(), 0);
        EXPECT_GT(child->numberOfRunningActions(), 0u);
    }
    EXPECT_EQ(clouds, 4);
}

// The stage clouds' streak is decoded while the intro plays, one picture a
// frame after the scene's first frames, so the frame that shows the clouds
// decodes none; a fight of one round never shows them and decodes none.
TEST_F(BattleSetUp, TheIntroDecodesTheStreakOfTheStageCloudsOneAFrame) {
    engine::gl::TextureCache& cache = engine::gl::TextureCache::shared();
    const std::vector<std::string> files = ButtleNextLogLayer::streakFiles();
    ASSERT_EQ(files.size(), 5u);
    constexpr double kFrame = 1.0 / 30;
    for (const int rounds : {1, 3}) {
        SCOPED_TRACE(rounds);
        // A streak left in the cache by the previous pass would count as decoded before the intro
        // has begun.
        for (const std::string& f : files) cache.removeTextureForKey(f);
        std::vector<BattleAction> list;
        // One action per round, numbered from 1, so the number of rounds is also the number of
        // actions.
        for (int r = 1; r <= rounds; ++r)
            list.push_back(action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)}, r));
        load(twoOnTwo(list));
        TracedBattle* b = start();
        // Measures decoding through the cache: a file counts once its texture can be found under
        // its name.
        auto decoded = [&] {
            return std::count_if(files.begin(), files.end(),
                                 [&](const std::string& f) { return cache.textureForKey(f); });
        };
        step(kFrame);
        EXPECT_EQ(decoded(), 0);
        long last = 0;
        // Stops as soon as the field's left layer exists, and after 60 frames, or 2 s, at the
        // latest.
        for (int frame = 0; frame < 60 && b->getLeftLayer() == nullptr; ++frame) {
            step(kFrame);
            // Compares the cache with the frame before, so two pictures decoded in the same frame
            // fail here even if the total comes out right.
            EXPECT_LE(decoded() - last, 1) << "frame " << frame;
            last = decoded();
        }
        EXPECT_EQ(decoded(), rounds > 1 ? 5 : 0);
        if (rounds > 1) {
            // The count was already five before the clouds appear, so finding five again shows
            // that nothing was left for that frame.
            ASSERT_TRUE(runUntil([&] { return b->getChildByTag(BattleScene::kTagClouds) != nullptr; }, 20));
            EXPECT_EQ(decoded(), 5);
        }
        // start() only releases the fixture's reference to the old battle. Without this removal
        // the first battle would go on running in the scene beside the second.
        b->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleSetUp, BackgroundByPlotStageAndChapter) {
    // k = random(0, 10) from the engine's source, pinned here.
    engine::Random pinned = engine::Random::shared();
    // Scales a 31 bit draw to 0 to 10. A draw of 2^30 gives 5.5, cut to 5, and the expected name
    // would be j10051. The draw is taken from a copy, so the shared generator does not advance.
    const long k = pinned.next() * 11 / (1L << 31);
    const struct {
        const char* name;
        int plot, chapter, stage;
        std::string expected;
    } rows[] = {
        {"plot", 1, 1, 101, "j10032"},
        {"the stage's own", 0, 1, 101, "j10011"},
        {"a chapter without that stage", 0, 1, 999, "j" + std::to_string(10001 + 10 * k)},
        {"no chapter", 0, 99, 101, "j10001"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same seed, so k holds for the random row however many numbers
        // the rows before it drew.
        engine::Random::shared() = engine::Random(7);
        StaticData::instance()->plotIndex = static_cast<int16_t>(row.plot);
        StaticData::instance()->stageId = static_cast<int16_t>(row.stage);
        ForceData::instance()->short1 = static_cast<int16_t>(row.chapter);
        // load() puts plotIndex back when it is done, so the scene created next sees the row's own
        // value.
        load(fight(1), row.plot > 0);
        // The scene is never added to the running one; the background is already chosen when
        // create() returns.
        BattleScene* b = BattleScene::create();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getBackgroundName(), row.expected);
        EXPECT_EQ(b->getBackgroundNumber(), std::atoi(row.expected.c_str() + 1));
        ASSERT_NE(b->getBackground()->getTexture(), nullptr);
        EXPECT_FLOAT_EQ(b->getBackground()->getScaleX(), 1.2f);
    }
}

TEST_F(BattleSetUp, MusicAndTheThreeDimensionalViewWhileTheBattleRuns) {
    load(fight(1));
    TracedBattle* b = start();
    step(0.1);
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "battle.mp3");
    EXPECT_EQ(engine::Director::instance()->getProjection(), engine::Projection::ThreeD);
    // Leaving the scene is what restores the flat projection. The fixture still holds its
    // reference, so the battle is not destroyed here.
    scene_->removeChild(b);
    EXPECT_EQ(engine::Director::instance()->getProjection(), engine::Projection::TwoD);

    // Has to be set before scene() is called. The plot flag given to load() covers only the
    // parsing of the record.
    StaticData::instance()->plotIndex = 1;
    load(fight(1), true);
    engine::Scene* plot = BattleScene::scene();
    ASSERT_NE(plot, nullptr);
    // A plot battle runs in a scene of its own and not in the persistent one.
    EXPECT_NE(plot, scene_);
    EXPECT_NE(plot->getChildByTag(BattleScene::kTagPlotScene), nullptr);
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "mplot_02.mp3");
}

// After the result screen a replay puts the fighters straight on their
// slots, without the intro, on the first background again.
TEST_F(BattleSetUp, AReplayPlacesTheFightersWithoutTheIntro) {
    StaticData::instance()->battleType = 3;
    std::vector<BattleAction> actions;
    // Three rounds take the fight past its first stage, so the return to stage 0 below is a real
    // change.
    for (int round : {1, 2, 3}) actions.push_back(action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -1)}, round));
    load(twoOnTwo(actions));
    TracedBattle* b = start();
    ASSERT_TRUE(runUntil([&] { return b->overs > 0; }, 30));
    step(1);
    BattleOverLayer* over = resultScreen(b);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(b->getStage(), 2);
    // Stands in for the result screen's own report. The battle drops the screen during this call,
    // so the pointer must not be used afterwards.
    b->notifyBattleOverLayer(over);
    EXPECT_EQ(resultScreen(b), nullptr);
    EXPECT_TRUE(b->isReplay());
    EXPECT_EQ(b->getStage(), 0);
    EXPECT_EQ(count<ButtleStarLayer>(b), 0);
    // No frame is stepped since the replay began, so the fighters must be in place at once. Slots
    // 10 and 13 are side 2's slots 1 and 4.
    for (int s : {1, 4, 10, 13}) {
        ASSERT_NE(b->getFighter(s), nullptr) << s;
        EXPECT_EQ(b->getFighter(s)->getPosition(), b->getSlot(s).position) << s;
    }
    // The replay runs in the same battle object, so its end is the second one counted.
    ASSERT_TRUE(runUntil([&] { return b->overs > 1; }, 30));
}

// The end: nothing of the fight is left, the cut-in's portrait goes from the
// running scene, and the result screen's continue shows the window that
// started the battle again.
TEST_F(BattleSetUp, TheEndLeavesNothingAndContinueShowsTheStartingWindow) {
    StaticData::instance()->battleType = 1;
    StaticData::instance()->stageFlag = 1;
    Node* window = Node::create();
    scene_->addChild(window, 0, 30001);
    // The skill id 1004 is Dara's own method, and she takes Bryn's place in slot 4 so that the
    // attacker named by the action is on the field.
    BattleRecord combo = twoOnTwo(
        {action(1, kPlayer, kDara, 0, kFara, {effect(kPlayer, kDara, 0)}, {effect(0, kFara, -200)}, 0, 1004)});
    combo.side1.generals[1] = general(kPlayer, kDara, 4);
    load(combo);
    SceneControl::instance()->changeLayer(1);
    EXPECT_FALSE(window->isVisible());
    auto* b = dynamic_cast<BattleScene*>(scene_->getChildByTag(SceneControl::kTagBattleLayer));
    ASSERT_NE(b, nullptr);
    // Keeps the battle valid up to the release at the end, although continue takes it out of the
    // scene.
    b->retain();
    // Waiting for the cut-in proves that it was shown; otherwise its absence after the end would
    // mean nothing.
    ASSERT_TRUE(runUntil([&] { return b->getChildByTag(BattleScene::kTagCutIn) != nullptr; }, 10));
    // A portrait that outlives its cut-in.
    scene_->addChild(Node::create(), 0, BattleScene::kTagPortrait);
    ASSERT_TRUE(runUntil([&] { return resultScreen(b) != nullptr; }, 20));
    // Searches the whole tree, so a fighter moved to another parent during the fight would be
    // found as well.
    EXPECT_EQ(countBelow(b, [](Node* n) { return dynamic_cast<MySprite*>(n) != nullptr; }), 0);
    for (int tag : {BattleScene::kTagRoundBanner, BattleScene::kTagCutIn, BattleScene::kTagClouds,
                    BattleScene::kTagMoveClip, BattleScene::kTagTransient})
        EXPECT_EQ(b->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(b->getLeftLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(b->getRightLayer()->getChildrenCount(), 0u);
    for (int s = 0; s < 2 * BattleScene::kSlots; ++s) EXPECT_EQ(b->getFighter(s), nullptr);
    EXPECT_EQ(b->getDimLayer()->getZOrder(), -1);
    EXPECT_EQ(b->getDimLayer()->getOpacity(), 60);
    EXPECT_EQ(scene_->getChildByTag(BattleScene::kTagPortrait), nullptr);
    EXPECT_FALSE(b->getSpeedButton()->isVisible());
    EXPECT_FALSE(b->getResultButton()->isVisible());

    step(0.6);
    // The y is measured from the bottom of the window; tap() turns it over.
    tap(400, 30);  // continue
    step(0.1);
    EXPECT_EQ(scene_->getChildByTag(SceneControl::kTagBattleLayer), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "city.mp3");
    b->release();
}

// A championship battle has no result screen: it goes straight back.
TEST_F(BattleSetUp, ChampionshipBattleReturnsStraightToItsWindow) {
    StaticData::instance()->battleType = 8;
    Node* window = Node::create();
    scene_->addChild(window, 0, 30001);
    // Fara loses 200, then her blow takes 1000 from Bryn and carries the dead flag.
    load(twoOnTwo({action(1, kPlayer, kAren, 0, kFara, {}, {effect(0, kFara, -200)}),
                   action(2, 0, kFara, kPlayer, kBryn, {effect(kPlayer, kBryn, -1000, 0, 0, 1)}, {})}));
    SceneControl::instance()->changeLayer(1);
    // With no result screen to tap, the removal of the battle layer is the sign that the battle
    // has returned by itself.
    ASSERT_TRUE(runUntil([&] { return scene_->getChildByTag(SceneControl::kTagBattleLayer) == nullptr; }, 30));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(SoundController::Instance()->getCurrentMusic(), "city.mp3");
}

// A logout frees the persistent scene under a running fight; nothing calls
// into freed nodes afterwards.
TEST_F(BattleSetUp, LogoutInTheMiddleOfAFight) {
    BattleRecord combo = twoOnTwo(
        {action(1, kPlayer, kDara, 0, kFara, {effect(kPlayer, kDara, 0)}, {effect(0, kFara, -200)}, 0, 1004),
         action(2, 0, kFara, kPlayer, kAren, {effect(kPlayer, kAren, -10)}, {effect(0, kFara, 0, 3)})});
    combo.side1.generals[1] = general(kPlayer, kDara, 4);
    // The first moment falls inside the intro, which lasts about 2.1 s; the others come later in
    // the battle.
    for (double at : {0.5, 3.5, 5.2, 7.0}) {
        SCOPED_TRACE(at);
        load(combo);
        SceneControl::instance()->changeLayer(1);
        engine::Director::instance()->replaceScene(SceneControl::instance()->getCCScene());
        step(at);
        AppDatarecive::loginOutGame();
        // Runs well past the logout, so that actions or timers still holding a freed node would
        // get their turn.
        step(6);
        // The old pointer went with the logout. The scene is fetched anew before the next pass and
        // the tear-down rely on it.
        scene_ = SceneControl::instance()->getCCScene();
        engine::Director::instance()->replaceScene(scene_);
        step(0.1);
    }
}

}  // namespace
}  // namespace battle_test
