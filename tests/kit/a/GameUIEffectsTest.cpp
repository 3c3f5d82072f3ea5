/*
 * Checks helpers that build sprites and short effects for the game's screens. Pictures of known
 * size are made first, so a result's width tells which picture was used as its base. The effects
 * put nodes on the running scene and take them off again by themselves, so those tests step the
 * clock and count the scene's children.
 */
#include <gtest/gtest.h>

#include "KitTest.h"
#include "engine/base/Array.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SharedRecords.h"

using namespace engine;

namespace kit_test {
namespace {

class GameUIEffectsTest : public KitTest {
protected:
    // The records are shared instances, so they are freed after each test; general 7 would
    // otherwise still be known to the next one.
    void TearDown() override {
        RMSAction7013::freeInstance();
        RmsMarketItemData::freeInstance();
        KitTest::TearDown();
    }
    // The side is in pixels, and the @2x suffix halves it: 90 gives 45 points.
    void pic(const std::string& base, int side) { picture(base + "@2x.png", side, side); }
};

TEST_F(GameUIEffectsTest, HeadOnItsQualityFrameSlotOrPlaceholder) {
    pic("20101", 100);  // slot 50 points
    pic("20102", 80);   // placeholder 40 points
    pic("20123", 90);   // frame of quality 3
    pic("4002", 20);    // type mark
    pic("h7", 60);
    GenarlInfo g;
    g.generalId = 7;
    g.headImage = "h7";
    g.quality = 3;
    RMSAction7013::instance()->generals.push_back(g);
    // The width names the base picture: 50 the slot, 45 the frame, 40 the placeholder, 30 the bare
    // head. General 7 passes quality -1 and gets the 3 from its record, but the slot goes before
    // the frame. Id 99 has no record, so it depends on the name given. Quality 5 has no picture
    // here, and the placeholder then replaces the head as well.
    struct Case {
        const char* what;
        const char* name;
        int id;
        bool slot;
        short quality, mark;
        float width;
        unsigned children;
    };
    const Case cases[] = {
        {"no record, no name, slot: placeholder", nullptr, 99, true, -1, 0, 40, 0},
        {"record: head on its frame", nullptr, 7, false, -1, 0, 45, 1},
        {"on the slot", nullptr, 7, true, -1, 0, 50, 1},
        {"with mark", nullptr, 7, false, -1, 2, 45, 2},
        {"no quality: plain picture", "h7", 99, false, -1, 0, 30, 0},
        {"missing frame: placeholder", "h7", 99, false, 5, 0, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = getHeadCCSprite(c.name, c.id, c.slot, c.quality, c.mark);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize().width, c.width);
        EXPECT_EQ(s->getChildrenCount(), c.children);
    }
    Sprite* marked = getHeadCCSprite(nullptr, 7, false, -1, 2);
    // The head is child 0 and the mark is added after it, so it is drawn on top.
    Node* mark = static_cast<Node*>(marked->getChildren()->objectAtIndex(1));
    EXPECT_EQ(mark->getPosition(), Point(0, 45 - 5 + 3));
    EXPECT_FLOAT_EQ(mark->getScale(), 0.6f);
}

TEST_F(GameUIEffectsTest, RewardIconsStartStackedAndRiseTogether) {
    pic("601002006", 40);
    // An empty list must leave the scene untouched, however often it is passed.
    for (int i = 0; i < 3; ++i) publicMoveItem({});
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    publicMoveItem({{1, 5, 0}, {2, 6, 0}, {3, 7, 30}});
    ASSERT_EQ(scene_->getChildrenCount(), 3u);  // no atlas picture: icons only
    // The icons start 50 points apart, the first one highest, and keep that distance as they rise.
    const float ys[] = {50, 0, -50};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<Node*>(scene_->getChildren()->objectAtIndex(i))->getPosition(), Point(230, ys[i]));
    // Rise 160 + 100 points in 260 / 160 seconds (actions start on the
    // frame after they are run).
    for (int i = 0; i < 14; ++i) wait(125);
    EXPECT_NEAR(static_cast<Node*>(scene_->getChildren()->objectAtIndex(0))->getPositionY(), 310, 0.5);
    for (int i = 0; i < 16; ++i) wait(100);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(GameUIEffectsTest, RainForTwoSeconds) {
    playRainEffect();
    for (int tag : {8001, 8002, 8003}) ASSERT_NE(scene_->getChildByTag(tag), nullptr) << tag;
    EXPECT_FLOAT_EQ(static_cast<ParticleSystem*>(scene_->getChildByTag(8001))->getSpeed(), 70);
    EXPECT_FLOAT_EQ(static_cast<ParticleSystem*>(scene_->getChildByTag(8002))->getSpeed(), 60);
    // At 1.6 seconds the emitters are still on the scene and can be read; 0.6 seconds later, past
    // the two-second mark, they must be gone.
    for (int i = 0; i < 16; ++i) wait(100);
    EXPECT_FLOAT_EQ(static_cast<ParticleSystem*>(scene_->getChildByTag(8003))->getLife(), 0.5f);
    for (int i = 0; i < 6; ++i) wait(100);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(GameUIEffectsTest, FrameListsAndEffectSprites) {
    picture("strip@2x.png", 120, 20);
    Array* frames = getAnimationArray("strip", 3);
    ASSERT_EQ(frames->count(), 3u);
    // The strip is 60 x 10 points, cut into three frames of 20, so the last one starts at x = 40.
    EXPECT_EQ(static_cast<SpriteFrame*>(frames->objectAtIndex(2))->getRect(), Rect(40, 0, 20, 10));
    // The array belongs to the caller, who has to release it.
    frames->release();
    pic("fx01", 10);
    pic("fx02", 10);
    // The numbers are padded to two digits, which gives fx01 and fx02.
    Array* numbered = getAnimationArray_Tow("fx", 2, 1);
    EXPECT_EQ(numbered->count(), 2u);
    numbered->release();

    pic("e1", 10);
    pic("e2", 10);
    pic("y", 10);
    struct Case {
        const char* name;
        int n;
        bool made;
    };
    // Null and empty names, a count of 0 and missing pictures give no sprite. "y" works as a
    // single picture but not with 12 frames.
    for (const Case& c : {Case{"e1", 2, true}, Case{"e1", 0, false}, Case{nullptr, 2, false},
                          Case{"y", 12, false}, Case{"y", 1, true}, Case{"", 1, false}, Case{"missing1", 2, false}}) {
        Sprite* s = getEffectSprite(c.name, c.n, 0.1f);
        EXPECT_EQ(s != nullptr, c.made) << (c.name ? c.name : "null") << " " << c.n;
        if (!s) continue;
        scene_->addChild(s);
        // Two frames of 0.1 seconds are over well within these 400 ms, and the sprite must then
        // have removed itself.
        for (int i = 0; i < 4; ++i) wait(100);
        EXPECT_EQ(scene_->getChildrenCount(), 0u);
    }
}

}  // namespace
}  // namespace kit_test
