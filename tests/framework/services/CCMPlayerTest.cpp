/*
 * Checks the motion-file player CCMPlayer on a small animation file that playerFixture builds in
 * memory. CCMPlayerTest replaces the drawing with TestPlayer, which keeps the clips it is handed,
 * while CCMPlayerSpriteTest lets real sprites and textures work on a PNG in a temporary folder.
 * Both give the player a Recorder as delegate, which turns notifications into texts to compare and
 * can run a hook inside them. Time is passed by hand through director()->mainLoop(dt), so a test
 * decides how many ticks a player in the running scene gets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MotionFileWriter.h"
#include "engine/core/CoreFixture.h"
#include "engine/gl/Image.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/TextureCache.h"
#include "engine/support/FileUtils.h"
#include "framework/CCBinData.h"
#include "framework/CCMPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Events = std::vector<std::string>;

// Animation 0: five steps with delays 2, 0, 3, 0, 1, each showing the frame
// of its number. Animation 1: one step showing frame 5 (two clips, a hidden
// one and a collision rectangle).
MotionFileWriter playerFixture() {
    MotionFileWriter w;
    // First and last step, both included: {0, 4} is the five steps 0 to 4, {5, 5} the single step
    // 5.
    w.animations = {{0, 4}, {5, 5}};
    // Frame, delay in ticks, then the displacement: {1, 0, 3, -4} shows frame 1 with delay 0 and
    // is reported as "pos 3 -4".
    w.steps = {{0, 2, 1, 2}, {1, 0, 3, -4}, {2, 3, 5, 6}, {3, 0, -7, 8}, {4, 1, 9, -10}, {5, 0, 0, 0}};
    for (int f = 0; f < 5; ++f) w.frames.push_back({{0, -10, -20, 0}});
    // In order: clip 0; clip 1 flipped vertically by 2 << 1 = 4; a clip hidden by flag 1; flags
    // 15, which make index 1 mean the collision rectangle of 16 x 32, here at (-4, -20); and a
    // clip whose 1 << 3 selects a picture without a name.
    w.frames.push_back(
        {{0, -10, -20, 0}, {1, 4, 6, 2 << 1}, {2, 0, 0, 1}, {1, -4, -20, 15}, {2, 7, 7, (1 << 3)}});
    w.images = {{{0, 0, 100, 60}, {100, 0, 20, 30}, {0, 60, 8, 8}}};
    w.collisions = {{10, 10}, {16, 32}};
    return w;
}

CCBinData* motionData(const MotionFileWriter& w = playerFixture()) {
    // This buffer is freed on return, so the CCBinData outlives the bytes it was built from.
    std::vector<uint8_t> bytes = w.bytes();
    return CCBinData::getCCBinDataFromBytes(bytes.data(), bytes.size());
}

// Records what the player reports.
struct Recorder : CCMPlayerDelegate {
    Events events;
    // These run inside the player's own notification, so a test can remove the player in the
    // middle of its tick.
    std::function<void(CCMPlayer*)> onEnd, onChange;
    std::function<bool(int&, engine::Rect&)> willPlayClip;

    void updateCCMPlayerPos(CCMPlayer*, int dx, int dy) override {
        events.push_back("pos " + std::to_string(dx) + " " + std::to_string(dy));
    }
    bool notifyCCMPlayerWillPlayClip(CCMPlayer*, int& image, engine::Rect& rect, int, int, int) override {
        // Without a hook the answer is false and the clip keeps its own rectangle. Both arguments
        // are references, so a hook can replace either.
        return willPlayClip && willPlayClip(image, rect);
    }
    void notifyCCMPlayerAnimationChange(CCMPlayer* p, int frame, int animation) override {
        events.push_back("change " + std::to_string(frame) + " " + std::to_string(animation));
        if (onChange) onChange(p);
    }
    void notifyCCMPlayerStartAnimation(CCMPlayer*, int animation) override {
        events.push_back("start " + std::to_string(animation));
    }
    void notifyCCMPlayerEndAnimation(CCMPlayer* p, int animation) override {
        events.push_back("end " + std::to_string(animation));
        if (onEnd) onEnd(p);
    }
};

// A player whose drawing seam records the clips it is given.
class TestPlayer : public CCMPlayer {
public:
    static TestPlayer* make(CCBinData* data, CCMPlayerDelegate* delegate,
                            std::vector<std::string> names = {"a.png"}) {
        return engine::createWithInit(new TestPlayer(), [&](TestPlayer* p) {
            return p->initWithConfigure(data, names, delegate, true);
        });
    }
    ~TestPlayer() override { ++destroyed; }
    static inline int destroyed = 0;
    std::vector<ClipPlacement> placed;  // clips of the last drawn frame
    int hides = 0;

protected:
    void hideClipSprites() override {
        ++hides;
        // Keeps the list to one frame: the old clips are hidden before new ones are placed,
        // otherwise the clips of successive frames would pile up.
        placed.clear();
    }
    engine::Sprite* placeClip(const ClipPlacement& clip) override {
        placed.push_back(clip);
        return this;
    }
};

// Frames run with explicit dt on a fresh director.
class CCMPlayerTest : public core_test::CoreTest {
protected:
    // A playing player of animation 0 in a running scene.
    TestPlayer* playing(int loopOffset) {
        scene = runScene();
        TestPlayer* p = TestPlayer::make(motionData(), &recorder);
        scene->addChild(p);
        p->setLoopOffset(loopOffset);
        p->startAnimation();
        // Shows step 0 at once and reports start and change before the first tick, so hooks set
        // after playing() miss these two.
        p->setAnimation(0);
        return p;
    }
    // The step shown after each of n ticks.
    std::vector<int> tick(TestPlayer* p, int n) {
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) {
            // A dt of exactly one update interval is one tick with no remainder.
            director()->mainLoop(p->getUpdateElapsed());
            shown.push_back(p->getFrame());
        }
        return shown;
    }
    Events countOf(const std::string& prefix) const {
        Events e;
        for (const auto& s : recorder.events) {
            if (s.rfind(prefix, 0) == 0) e.push_back(s);
        }
        return e;
    }

    engine::Scene* scene = nullptr;
    Recorder recorder;
};

TEST_F(CCMPlayerTest, StepsLastTheirDelaysAndTheFirstOneTickMore) {
    TestPlayer* p = playing(0);
    EXPECT_EQ(p->getFrameCount(), 5);
    EXPECT_EQ(recorder.events, (Events{"start 0", "change 0 0"}));
    // First step d + 1 = 3 ticks, then max(d, 1): 1, 3, 1, 1; the loop's step 0 lasts 2.
    EXPECT_EQ(tick(p, 12), (std::vector<int>{0, 0, 1, 2, 2, 2, 3, 4, 0, 0, 1, 2}));
    // Each step entered by a tick reports its displacement; the first one never does.
    EXPECT_EQ(countOf("pos"),
              (Events{"pos 3 -4", "pos 5 6", "pos -7 8", "pos 9 -10", "pos 1 2", "pos 3 -4", "pos 5 6"}));
    EXPECT_TRUE(countOf("end").empty());

    // A frame shorter than the tick interval waits; the remainder carries over.
    p->stopAnimation();
    p->startAnimation();
    // The interval is 0.06, so 0.05 alone is too short and the count stays at the 1 left by the
    // tick that entered step 2. The next 0.05 makes 0.10: one tick, and 0.04 left over.
    director()->mainLoop(0.05f);
    EXPECT_EQ(p->getDelayCount(), 1);
    director()->mainLoop(0.05f);
    EXPECT_EQ(p->getDelayCount(), 2);
    EXPECT_NEAR(p->getTimeElapsed(), 0.04f, 1e-6);
    p->stopAnimation();
    // Step 2 has had two of its three ticks, so a player still running would have moved on within
    // these three.
    EXPECT_EQ(tick(p, 3), (std::vector<int>{2, 2, 2}));
}

TEST_F(CCMPlayerTest, LoopOffsets) {
    // The offset is the step to which a finished pass returns. The first pass takes the same eight
    // ticks in each case; with offset 3, steps 3 and 4 then alternate, one tick each.
    struct Case {
        int offset;
        std::vector<int> shown;
    } cases[] = {
        {0, {0, 0, 1, 2, 2, 2, 3, 4, 0, 0, 1}},
        {3, {0, 0, 1, 2, 2, 2, 3, 4, 3, 4, 3}},
        {9, {0, 0, 1, 2, 2, 2, 3, 4, 0, 0, 1}},  // past the animation: from the start
        {-1, {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        // Clearing here leaves only the events of the last case, -1, for the check after the loop:
        // its ends come at ticks 9, 10 and 11.
        recorder.events.clear();
        TestPlayer* p = playing(c.offset);
        EXPECT_EQ(tick(p, 11), c.shown) << c.offset;
        p->removeFromParent();
    }
    // Without looping the end arrives one tick after the last step is shown, then every tick.
    EXPECT_EQ(countOf("end"), (Events{"end 0", "end 0", "end 0"}));
}

TEST_F(CCMPlayerTest, OwnerMayRemoveThePlayerInItsCallbacks) {
    TestPlayer::destroyed = 0;
    TestPlayer* p = playing(-1);
    recorder.onEnd = [](CCMPlayer* player) { player->removeFromParent(); };
    // The last step appears at tick 3 + 1 + 3 + 1 = 8. The ninth tick reports the end, and the
    // hook removes the player inside that call.
    tick(p, 8);
    EXPECT_EQ(TestPlayer::destroyed, 0);
    director()->mainLoop(p->getUpdateElapsed());
    EXPECT_EQ(TestPlayer::destroyed, 1);
    // The player is gone, so its interval is written out instead of being read from it.
    for (int i = 0; i < 3; ++i) director()->mainLoop(0.06f);
    EXPECT_EQ(countOf("end"), (Events{"end 0"}));

    TestPlayer* q = playing(0);
    recorder.onEnd = nullptr;
    recorder.onChange = [](CCMPlayer* player) { player->removeFromParent(); };
    // Step 0 lasts three ticks, so the change that removes q comes in the third, after the last
    // use of q.
    for (int i = 0; i < 3; ++i) director()->mainLoop(q->getUpdateElapsed());
    EXPECT_EQ(TestPlayer::destroyed, 2);
}

TEST_F(CCMPlayerTest, AnimationsOutsideTheFileAreIgnored) {
    TestPlayer* p = playing(0);
    recorder.events.clear();
    for (int n : {2, -1, 1000}) p->setAnimation(n);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(p->getAnimation(), 0);
    EXPECT_EQ(p->getAnimationCount(), 2);
    // Steps are numbered within the animation, here 0 to 4, and a number outside that range leaves
    // the current step alone.
    p->setFrame(5);
    p->setFrame(-1);
    EXPECT_EQ(p->getFrame(), 0);
    p->setAnimation(1);
    EXPECT_EQ(p->getFrameCount(), 1);
    EXPECT_EQ(recorder.events, (Events{"start 1", "change 0 1"}));

    // A file without animations: nothing to select, ticks do nothing.
    MotionFileWriter empty;
    TestPlayer* q = TestPlayer::make(motionData(empty), &recorder);
    scene->addChild(q);
    q->startAnimation();
    q->setAnimation(0);
    tick(q, 3);
    EXPECT_EQ(q->getAnimationCount(), 0);
    EXPECT_EQ(q->getFrameCount(), 0);
    EXPECT_EQ(q->getNumberOfCollisionRect(), 0);
    EXPECT_EQ(q->getCollisionRect(0), nullptr);
    EXPECT_EQ(CCMPlayer::CCMPlayerWithConfigure(nullptr, {}, nullptr, true), nullptr);
}

TEST_F(CCMPlayerTest, FacingMirrorsTheFrameAndTheDisplacements) {
    TestPlayer* p = playing(0);
    p->setAnimation(1);
    ASSERT_EQ(p->placed.size(),
              2u);  // the hidden clip, the collision rectangle and the unnamed picture are not drawn
    // These references point into placed, which the next drawing clears; after setFaceTo the list
    // has to be indexed afresh.
    const CCMPlayer::ClipPlacement& first = p->placed[0];
    const CCMPlayer::ClipPlacement& second = p->placed[1];
    EXPECT_EQ(first.slot, 0);
    EXPECT_EQ(first.textureRect, engine::Rect(0, 0, 50, 30));  // 100 x 60 file units at half size
    EXPECT_FALSE(first.flipX || first.flipY);
    // The anchor is the file's origin within clip 0, whose top-left corner is at (-10, -20): 10 /
    // 100 across and, counted from the bottom, (60 - 20) / 60 up.
    EXPECT_FLOAT_EQ(p->getAnchorPoint().x, 0.1f);
    EXPECT_FLOAT_EQ(p->getAnchorPoint().y, 40.0f / 60);
    EXPECT_EQ(p->getContentSize(), engine::Size(50, 30));
    EXPECT_EQ(second.slot, 1);
    EXPECT_EQ(second.textureRect, engine::Rect(50, 0, 10, 15));
    EXPECT_TRUE(second.flipY);
    EXPECT_FALSE(second.flipX);
    // The centre of clip 1, measured from the corner of clip 0, is 4 + 10 + 20 / 2 = 24 across and
    // 6 + 20 + 30 / 2 = 41 down. At half size that is 12 and 20.5, and y counted from the bottom
    // is 30 - 20.5 = 9.5.
    EXPECT_FLOAT_EQ(second.position.x, 12);
    EXPECT_FLOAT_EQ(second.position.y, 9.5f);
    EXPECT_FLOAT_EQ(p->getFrameWidth(), 100);
    EXPECT_FLOAT_EQ(p->getFrameHeight(), 60);

    // Draws the frame again without a tick. Mirroring gives the anchor 1 - 0.1 = 0.9 and the
    // second clip 50 - 12 = 38; heights stay.
    p->setFaceTo(1);
    ASSERT_EQ(p->placed.size(), 2u);
    EXPECT_TRUE(p->placed[0].flipX);
    EXPECT_FALSE(p->placed[0].flipY);
    EXPECT_FLOAT_EQ(p->getAnchorPoint().x, 0.9f);
    EXPECT_TRUE(p->placed[1].flipX && p->placed[1].flipY);  // its own vertical flip and the facing
    EXPECT_FLOAT_EQ(p->placed[1].position.x, 38);
    EXPECT_FLOAT_EQ(p->placed[1].position.y, 9.5f);
    // The box is in file units with y down. Its x range -10 to 90 is mirrored to -90 to 10.
    const engine::Point* box = p->getBoundingBox();
    EXPECT_EQ(box[0], engine::Point(-90, -20));
    EXPECT_EQ(box[2], engine::Point(10, 40));

    p->setFaceTo(2);
    EXPECT_TRUE(p->placed[0].flipY);
    EXPECT_FLOAT_EQ(p->getAnchorPoint().y, 20.0f / 60);

    // Displacements: x negated facing 1, y facing 2.
    struct Case {
        int face;
        const char* pos;
    } cases[] = {{0, "pos 3 -4"}, {1, "pos -3 -4"}, {2, "pos 3 4"}};
    for (const Case& c : cases) {
        // Restarts the animation even if it is already 0, so the third tick enters step 1 and
        // reports the only displacement.
        p->setAnimation(0);
        p->setFaceTo(c.face);
        recorder.events.clear();
        tick(p, 3);
        EXPECT_EQ(countOf("pos"), Events{c.pos}) << c.face;
    }
}

TEST_F(CCMPlayerTest, ClipScaleAndTheDelegatesRectangle) {
    TestPlayer* p = playing(0);
    // With anu set the rectangle is halved whatever res says; without it the size stays, or
    // doubles when res is set.
    struct Case {
        bool anu, res;
        engine::Rect shown;
    } cases[] = {
        {true, false, {0, 0, 50, 30}},
        {true, true, {0, 0, 50, 30}},
        {false, false, {0, 0, 100, 60}},
        {false, true, {0, 0, 200, 120}},
    };
    for (const Case& c : cases) {
        p->setUseRetinaAnu(c.anu);
        p->setUseRetinaRes(c.res);
        p->setFrame(0);
        ASSERT_EQ(p->placed.size(), 1u);
        EXPECT_EQ(p->placed[0].textureRect, c.shown);
    }
    p->setUseRetinaAnu(true);
    recorder.willPlayClip = [](int&, engine::Rect& rect) {
        // Fractions are cut off before the halving: 1.7, 2.2, 40.9 and 20 become 1, 2, 40 and 20,
        // then 0.5, 1, 20 and 10.
        rect = engine::Rect(1.7f, 2.2f, 40.9f, 20);
        return true;
    };
    p->setFrame(0);
    ASSERT_EQ(p->placed.size(), 1u);
    EXPECT_EQ(p->placed[0].textureRect, engine::Rect(0.5f, 1, 20, 10));
    recorder.willPlayClip = [](int& image, engine::Rect&) {
        image = 3;  // a picture the player has no name for
        return false;
    };
    p->setFrame(0);
    EXPECT_TRUE(p->placed.empty());
}

TEST_F(CCMPlayerTest, CollisionRectanglesTurnScaleAndMoveWithThePlayer) {
    TestPlayer* p = playing(0);
    EXPECT_EQ(p->getNumberOfCollisionRect(), 0);
    p->setAnimation(1);
    EXPECT_EQ(p->getNumberOfCollisionRect(), 1);
    EXPECT_EQ(p->getCollisionRect(1), nullptr);
    EXPECT_EQ(p->getCollisionRect(-1), nullptr);
    p->setPosition(100, 50);

    struct Case {
        int face;
        float scale, rotation;
        bool retina;
        engine::Point corners[4];
    } cases[] = {
        // The 16 x 32 rectangle with its top-left corner at (-4, -20), y down in the file.
        {0, 1, 0, false, {{96, 70}, {112, 70}, {112, 38}, {96, 38}}},
        {1, 1, 0, false, {{88, 70}, {104, 70}, {104, 38}, {88, 38}}},
        {2, 1, 0, false, {{96, 62}, {112, 62}, {112, 30}, {96, 30}}},
        {0, 2, 0, false, {{88, 102}, {120, 102}, {120, 38}, {88, 38}}},
        {0, 1, 0, true, {{92, 90}, {124, 90}, {124, 26}, {92, 26}}},
        // Clockwise: (X, Y) becomes (Y, -X) at 90 degrees and (-Y, X) at 270.
        {0, 1, 90, false, {{120, 54}, {120, 38}, {88, 38}, {88, 54}}},
        {0, 1, -90, false, {{80, 46}, {80, 62}, {112, 62}, {112, 46}}},
        {0, 1, 450, false, {{120, 54}, {120, 38}, {88, 38}, {88, 54}}},
    };
    // Each case sets all four properties, so nothing carries over. Scale 2 and retina both give 32
    // x 64 but place it differently: scaling keeps the bottom at 38 and the middle at x = 104,
    // while retina doubles the offsets too, moving the corner to 100 - 8 = 92 and 50 + 40 = 90.
    for (const Case& c : cases) {
        p->setFaceTo(c.face);
        p->setScale(c.scale);
        p->setRotation(c.rotation);
        p->setUseRetinaRes(c.retina);
        const engine::Point* r = p->getCollisionRect(0);
        ASSERT_TRUE(r);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(r[i].x, c.corners[i].x, 1e-3)
                << c.face << " " << c.scale << " " << c.rotation << " " << i;
            EXPECT_NEAR(r[i].y, c.corners[i].y, 1e-3)
                << c.face << " " << c.scale << " " << c.rotation << " " << i;
        }
    }
    EXPECT_NEAR(table_sin(30), 0.5f, 1e-6);
    EXPECT_NEAR(table_cos(360 + 60), 0.5f, 1e-6);
}

TEST_F(CCMPlayerTest, TwoPlayersOfOneFileOwnTheirData) {
    TestPlayer* a = playing(0);
    TestPlayer* b = TestPlayer::make(motionData(), &recorder);
    scene->addChild(b);
    EXPECT_NE(a->getMotionData(), b->getMotionData());
    a->removeFromParent();
    director()->mainLoop(0);
    b->setAnimation(1);
    EXPECT_EQ(b->getFrameCount(), 1);
    // New motion data drops the chosen animation, so the player has no steps until setAnimation is
    // called again.
    b->setMotionData(motionData());
    EXPECT_EQ(b->getFrameCount(), 0);
    b->setAnimation(0);
    EXPECT_EQ(b->getFrameCount(), 5);
}

// The player's own drawing: real sprites and textures, without a GL context.
class CCMPlayerSpriteTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::FileUtils::shared().setSearchPaths({tmp.path()});
        engine::gl::setContentScale(2);  // "@2x" pictures: 2 pixels a point
        // 120 x 68 pixels just cover the fixture's clips: 100 + 20 across and 60 + 8 down.
        std::vector<uint8_t> rgba(120 * 68 * 4, 0xFF);
        ASSERT_TRUE(engine::gl::writePNG(tmp.file("hit@2x.png"), rgba.data(), 120, 68));
    }
    void TearDown() override {
        CoreTest::TearDown();
        // The texture cache, content scale and search path are shared by the whole process, so
        // they are put back for the tests that follow.
        engine::gl::TextureCache::purgeShared();
        engine::gl::setContentScale(1);
        engine::FileUtils::shared().reset();
    }
    CCMPlayer* player(const std::string& picture) {
        engine::Scene* scene = runScene();
        CCMPlayer* p = CCMPlayer::CCMPlayerWithConfigure(motionData(), {picture}, &recorder, true);
        scene->addChild(p);
        return p;
    }
    testing_support::TempDir tmp;
    Recorder recorder;
};

TEST_F(CCMPlayerSpriteTest, FramesAreDrawnWithThePlayerAndKeptClipSprites) {
    CCMPlayer* p = player("hit@2x.png");
    EXPECT_EQ(p->getTexture(), nullptr);  // nothing before an animation is chosen
    p->setAnimation(1);
    // The player has already loaded this name, so the cache returns the same object and pointers
    // can be compared.
    engine::gl::Texture2D* texture = engine::gl::TextureCache::shared().addImage("hit@2x.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(p->getTexture(), texture);
    EXPECT_EQ(p->getTextureRect(), engine::Rect(0, 0, 50, 30));  // 100 x 60 file units
    EXPECT_EQ(p->getContentSize(), engine::Size(50, 30));
    EXPECT_TRUE(p->isVisible());
    // The player itself draws the first clip; only further clips get child sprites, which leaves
    // one for frame 5.
    std::vector<engine::Sprite*> clips = p->getClipIndexsArray();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(p->getChildrenCount(), 1u);
    engine::Sprite* clip = clips[0];
    EXPECT_EQ(clip->getParent(), p);
    EXPECT_EQ(clip->getTexture(), texture);
    EXPECT_EQ(clip->getTextureRect(), engine::Rect(50, 0, 10, 15));
    EXPECT_TRUE(clip->isFlipY());
    EXPECT_FALSE(clip->isFlipX());
    EXPECT_EQ(clip->getAnchorPoint(), engine::Point(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(clip->getPositionX(), 12);
    EXPECT_FLOAT_EQ(clip->getPositionY(), 9.5f);
    EXPECT_TRUE(clip->isVisible());

    // A frame of one clip hides the clip sprite and keeps it.
    p->setAnimation(0);
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(p->getChildrenCount(), 1u);
    p->setAnimation(1);
    EXPECT_EQ(p->getClipIndexsArray(), clips);
    EXPECT_TRUE(clip->isVisible());
    p->setFaceTo(1);
    EXPECT_TRUE(p->isFlipX());
    EXPECT_TRUE(clip->isFlipX() && clip->isFlipY());
    director()->mainLoop(0);  // one drawing pass
}

TEST_F(CCMPlayerSpriteTest, MissingPictureIsLookedForOnce) {
    testing_support::LogCapture log;
    CCMPlayer* p = player("none@2x.png");
    // Each of these three calls draws a frame and needs the absent picture, so the failed lookup
    // has to be remembered.
    p->setAnimation(1);
    p->setFrame(0);
    p->setFaceTo(2);
    EXPECT_EQ(p->getTexture(), nullptr);
    int lines = 0;
    for (const std::string& line : log.lines()) lines += line.find("none@2x.png") != std::string::npos;
    EXPECT_EQ(lines, 1);
    director()->mainLoop(0);
}

}  // namespace
