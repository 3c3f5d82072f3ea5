// The picture map base: cover scaling, the diamond hit test and telling
// taps from drags.
#include <gtest/gtest.h>

#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/MainCityScene/ModelLayer.h"

using namespace engine;

namespace city_test {
namespace {

// Checks a map layer through a subclass that counts begin, move and end actions and lets a test
// choose the window size. The background, hit test and lookup tests call the map directly, without
// a running scene. The drag test needs the map attached to the running scene and touch enabled
// first, because its touches travel through the fixture and the Director. The counters run on
// through a test, so its later checks include the earlier gestures.
class Map : public ModelLayer {
public:
    ENGINE_CREATE_FUNC(Map)
    void setWindow(const Size& s) { windowSize_ = s; }
    void clickBeginAction(const Point&) override { ++begins; }
    void clickMoveAction(const Point&) override { ++moves; }
    void clickEndAction(const Point&) override { ++ends; }
    int begins = 0, moves = 0, ends = 0;
};

class ModelLayerTest : public CityUnitTest {
protected:
    // Touch is switched on and the map attached before the single frame with zero elapsed time, so
    // a test starts with a layer that has already been through the main loop.
    Map* runMap() {
        Scene* scene = Scene::create();
        Director::instance()->runWithScene(scene);
        Map* map = Map::create();
        map->setTouchEnabled(true);
        scene->addChild(map);
        Director::instance()->mainLoop(0);
        return map;
    }
    // Sizes are in points and the @2x file holds twice as many pixels each way: {80, 40} is
    // written as 160 by 80. The file name is the same on each call, so sprites of different sizes
    // in one test would need names of their own.
    Sprite* sprite(const Point& at, const Size& size) {
        writePicture("box@2x.png", static_cast<int>(size.width * 2), static_cast<int>(size.height * 2),
                     render_test::kWhite);
        Sprite* s = Sprite::create("box@2x.png");
        s->setPosition(at);
        return s;
    }
};

TEST_F(ModelLayerTest, TheBackgroundCoversTheWindowWithItsLowerLeftCornerAtTheOrigin) {
    struct Case {
        Size window, picture;
        // The larger of the two window to picture ratios, but not below 1. For a 480 by 320
        // window, 960 by 200 gives 320 / 200 = 1.6, while 860 by 340 would cover it at about 0.94
        // and stays at 1.
        float scale;
    } cases[] = {
        {{960, 640}, {960, 640}, 1.0f}, {{960, 640}, {800, 700}, 1.2f},  // 960 / 800 beats 640 / 700
        {{480, 320}, {860, 340}, 1.0f}, {{480, 320}, {400, 400}, 1.2f}, {{480, 320}, {960, 200}, 1.6f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width << "x" << c.picture.height);
        const std::string name = "mother" + std::to_string(n++);  // each picture its own texture
        writePicture(name + "@2x.png", static_cast<int>(c.picture.width * 2),
                     static_cast<int>(c.picture.height * 2), render_test::kWhite);
        Map* map = Map::create();
        // The window size has to be set before the load, which works out the scale from it.
        map->setWindow(c.window);
        map->loadMotherSprite(name.c_str(), "png");
        ASSERT_NE(map->getMother(), nullptr);
        EXPECT_FLOAT_EQ(map->getMother()->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(map->getRealWidth(), c.picture.width * c.scale);
        // Half the scaled size on both axes puts the corner at the origin: 800 by 700 at 1.2 is
        // centred on (480, 420).
        EXPECT_FLOAT_EQ(map->getMother()->getPositionX(), c.picture.width * c.scale / 2);
        EXPECT_FLOAT_EQ(map->getMother()->getPositionY(), c.picture.height * c.scale / 2);
        // A picture that is not there leaves no background.
        map->reLoadMotherSp("missing", "png");
        EXPECT_EQ(map->getMother(), nullptr);
    }
}

TEST_F(ModelLayerTest, DiamondHitTestIncludesItsEdgesAndLeavesTheBoxCornersOut) {
    Map* map = Map::create();
    const Rect box(0, 0, 100, 50);
    struct Case {
        // A point hits when |x - 50| / 50 + |y - 25| / 25 is at most 1. (75, 37.5) gives exactly 1
        // and counts; (76, 38) gives 1.04 and does not.
        Point p;
        bool hit;
    } cases[] = {
        {{50, 25}, true},    {{50, 0}, true},      {{0, 25}, true},   {{100, 25}, true}, {{50, 50}, true},
        {{25, 12.5f}, true}, {{75, 37.5f}, true},  {{10, 5}, false},  {{0, 0}, false},   {{100, 50}, false},
        {{76, 38}, false},   {{24, 37.6f}, false}, {{-1, 25}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map->CCDiamondContainsPoint(box, c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(ModelLayerTest, TheEntryAddedLaterWinsAndTheScrollOffsetIsTakenOff) {
    Map* map = Map::create();
    Sprite* first = sprite({100, 100}, {80, 40});
    // Centred on their positions, the two overlap between x 90 and 140, so 115 lies in both
    // diamonds and 70 in the first alone.
    Sprite* second = sprite({130, 100}, {80, 40});
    map->addSceneSkipSprite({first, nullptr, 1}, 0);
    map->addSceneSkipSprite({nullptr, nullptr, 1}, 0);  // dropped
    map->addSceneSkipSprite({second, nullptr, 0}, 0);
    map->initAddSprites();
    // The entry without a sprite takes no place in the list, so the index of the second sprite
    // below is 1.
    ASSERT_EQ(map->getSprites().size(), 2u);
    EXPECT_EQ(map->clickSpriteForLayer({115, 100}).sprite, second);
    EXPECT_EQ(map->clickSpriteForLayer({70, 100}).sprite, first);
    EXPECT_EQ(map->clickSpriteForLayer({300, 100}).sprite, nullptr);
    map->setScrollOffset({-200, 0});
    // -130 less the offset of -200 is 70, the point that hit the first sprite before scrolling.
    EXPECT_EQ(map->clickSpriteForLayer({-130, 100}).sprite, first);
    EXPECT_EQ(map->getCurSprite(1).sprite, second);
    // An index past the end answers an entry with a null sprite.
    EXPECT_EQ(map->getCurSprite(2).sprite, nullptr);
    map->removeAllSprite();
    EXPECT_TRUE(map->getSprites().empty());
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(ModelLayerTest, SlowDragsAreTapsFastOnesAreDragsAndTwoFingersDoNothing) {
    Map* map = runMap();
    // Five points per move, over many moves: still a tap.
    down(100, 100);
    // The finger travels 100 points in all, so the limit must apply to the single move and not to
    // the total distance.
    for (int i = 1; i <= 20; ++i) move(100.f + 5 * i, 100);
    up(200, 100);
    EXPECT_EQ(map->begins, 1);
    EXPECT_EQ(map->moves, 0);
    EXPECT_EQ(map->ends, 1);
    // Eight points in one move: a drag, and no end call.
    down(100, 100);
    move(108, 100);
    up(108, 100);
    EXPECT_EQ(map->moves, 1);
    EXPECT_EQ(map->ends, 1);
    EXPECT_FALSE(map->isTouching());
    // Two touches at once: nothing, and the two-finger end still clears the touch.
    const int ids[] = {0, 1};
    const float xs[] = {100, 200}, ys[] = {100, 100};
    // Both touches go in with one call, so the map gets them as a pair and not as two presses in
    // turn.
    Director::instance()->handleTouchesBegin(2, ids, xs, ys);
    Director::instance()->handleTouchesEnd(2, ids, xs, ys);
    // The two begins come from the two single-finger presses above; the pair adds none.
    EXPECT_EQ(map->begins, 2);
    EXPECT_EQ(map->ends, 1);
    EXPECT_FALSE(map->isTouching());
}

}  // namespace
}  // namespace city_test
