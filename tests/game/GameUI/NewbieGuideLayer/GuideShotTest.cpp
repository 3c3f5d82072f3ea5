// The overlay as drawn: the opening around the target stays as it is, the
// rest of the screen is dimmed.
#include <gtest/gtest.h>

#include "../ScreenFixture.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RmsNovGuideData.h"
#include "net/ByteArray.h"

using namespace engine;
using render_test::Pixel;

namespace screen_test {
namespace {

class GuideShotTest : public ShotTest {
protected:
    void TearDown() override {
        RmsNovGuideData::freeInstance();
        ShotTest::TearDown();
    }
    // A white screen with the overlay's step on a target at (200, 150) of 60 x 40.
    void step(short id, short smallStep) {
        scene_->addChild(LayerColor::create({255, 255, 255, 255}), -1);
        NewbieGuideLayer* g = NewbieGuideLayer::instance();
        g->setNoveiceGuideId(id);
        g->setSmallStep(static_cast<short>(smallStep - 1));
        g->setCurIsEnd(false);
        g->setGuideIndex(Point(200, 150), Size(60, 40));
    }
};

TEST_F(GuideShotTest, TheOpeningStaysUndimmedAndTheRestIsDimmed) {
    // A frame with a clear middle and a red hand, so the opening shows.
    writePicture("20376@2x.png", 60, 60, [](int x, int y) {
        const bool edge = x < 20 || x >= 40 || y < 20 || y >= 40;
        return edge ? Pixel{0, 200, 0, 255} : Pixel{0, 0, 0, 0};
    });
    writePicture("20374@2x.png", 48, 64, Pixel{255, 0, 0, 255});
    step(110, 4);  // a step without figure
    const gl::Screenshot shot = shoot("guide_opening");
    ASSERT_GT(shot.width, 0);
    for (const Point& p : {Point(200, 150), Point(172, 132), Point(228, 168)})
        EXPECT_TRUE(render_test::nearPixel(at(shot, p.x, p.y), Pixel{255, 255, 255, 255}, 2))
            << p.x << "," << p.y << " " << render_test::describe(at(shot, p.x, p.y));
    // White under black-ish at 160 of 255 is about 96.
    for (const Point& p : {Point(50, 50), Point(400, 300), Point(200, 40), Point(200, 260), Point(100, 150),
                           Point(300, 150)})
        EXPECT_TRUE(render_test::nearPixel(at(shot, p.x, p.y), Pixel{96, 96, 96, 255}, 3))
            << p.x << "," << p.y << " " << render_test::describe(at(shot, p.x, p.y));
    // The frame's edge 20 points out, the hand on the target's top edge.
    EXPECT_TRUE(render_test::nearPixel(at(shot, 155, 150), Pixel{0, 200, 0, 255}, 3));
    EXPECT_TRUE(render_test::nearPixel(at(shot, 190, 180), Pixel{255, 0, 0, 255}, 3));
}

TEST_F(GuideShotTest, AStepWithFigureAndBubbleInThePlaceholderArt) {
    loadWorldTable(7048, CCRmsActionHelper::doAction7048);
    step(110, 2);  // the figure on the right, facing left, with the first message
    const gl::Screenshot shot = shoot("guide_figure");
    ASSERT_GT(shot.width, 0);
    EXPECT_TRUE(render_test::nearPixel(at(shot, 50, 250), Pixel{96, 96, 96, 255}, 3));
    EXPECT_FALSE(render_test::nearPixel(at(shot, 385, 60), Pixel{96, 96, 96, 255}, 3)) << "the figure stands there";
    EXPECT_FALSE(render_test::nearPixel(at(shot, 300, 140), Pixel{96, 96, 96, 255}, 3)) << "its bubble beside it";
}

}  // namespace
}  // namespace screen_test
