// The help window as drawn with the world's help table and the placeholder art.
#include <gtest/gtest.h>

#include "../ScreenFixture.h"
#include "game/GameUI/ServiceModel/ServiceModel.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RmsGameHelpData.h"
#include "net/ByteArray.h"

using namespace engine;
using render_test::Pixel;

namespace screen_test {
namespace {

class HelpShotTest : public ShotTest {
protected:
    void TearDown() override {
        RmsGameHelpData::freeInstance();
        ShotTest::TearDown();
    }
};

TEST_F(HelpShotTest, TopicsOnTheLeftAndTheTipsPageOnTheRight) {
    loadWorldTable(7208, CCRmsActionHelper::doAction7208);
    ServiceModel* help = ServiceModel::OpenGameHelpModel(41);  // the championships tip
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->getCurrentTopic(), 3);
    const gl::Screenshot shot = shoot("help");
    ASSERT_GT(shot.width, 0);
    // The chosen topic, scrolled to the list's top, is highlighted.
    EXPECT_FALSE(render_test::nearPixel(at(shot, 93, 258), at(shot, 93, 220), 8));
    // Headings in their colour on the page, none outside it.
    int inside = 0, outside = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.at(x, y);
            if (!render_test::nearPixel({p[0], p[1], p[2], p[3]}, Pixel{184, 60, 35, 255}, 12)) continue;
            const bool onPage = x >= 2 * 196 && x < 2 * 466 && y >= 2 * 60 && y < 2 * 296;
            (onPage ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace screen_test
