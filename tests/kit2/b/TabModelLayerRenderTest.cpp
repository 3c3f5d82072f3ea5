#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/gl/Screenshot.h"
#include "engine/render/SceneCapture.h"
#include "engine/render/RenderFixture.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "kit/b/KitPixels.h"

using namespace engine;

namespace kit_test {
namespace {

class TabModelLayerRenderTest : public render_test::GLRenderTest {
protected:
    void TearDown() override {
        TabModelLayer::freeInstance();
        GLRenderTest::TearDown();
    }
    // A red background and green tabs 80 x 30 (the pictures must exist before
    // the scene runs), then a window with these tab titles.
    TabModelLayer* window(const std::vector<std::string>& titles) {
        using render_test::Pixel;
        writePicture("1001@2x.png", 960, 640, Pixel{255, 0, 0, 255});
        writePicture("20391@2x.png", 160, 60, Pixel{0, 255, 0, 255});
        writePicture("20392@2x.png", 160, 60, Pixel{0, 255, 0, 255});
        runScene();
        auto* w = new TabModelLayer();
        w->init();
        w->tabTitles() = titles;
        return w;
    }
};

TEST_F(TabModelLayerRenderTest, FrameTitleStripAndButtons) {
    using render_test::Pixel;
    writePicture("7021@2x.png", 60, 30, Pixel{0, 0, 255, 255});  // bottom frame 15 high
    writePicture("20201@2x.png", 40, 40, Pixel{255, 255, 255, 255});  // close 20 x 20
    writePicture("20202@2x.png", 40, 40, Pixel{255, 255, 255, 255});
    TabModelLayer* w = window({"", "", ""});
    w->loadButton(0, true, false);
    w->setTabIndex(0, Point(), 0, false);

    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    // Rows counted from the top, two pixels per point.
    const Ink frame = inkOf(shot, isBlue), tabs = inkOf(shot, isGreen), close = inkOf(shot, isWhite);
    const Ink bg = inkOf(shot, isRed);
    EXPECT_GT(bg.count, 960 * 400);
    // The bottom frame: 15 points along the bottom edge, 2 points in from each side.
    EXPECT_NEAR(frame.minY, 640 - 30, 2);
    EXPECT_NEAR(frame.maxY, 639, 2);
    EXPECT_NEAR(frame.minX, 4, 2);
    EXPECT_NEAR(frame.maxX, 955, 2);
    // Three tabs in the strip starting 10 points in, under the top edge
    // (strip rectangle y 277.5 to 322.5 points).
    EXPECT_GE(tabs.count, 3 * 150 * 50);
    EXPECT_GE(tabs.minX, 20);
    EXPECT_LE(tabs.maxX, 20 + 800);
    EXPECT_LT(tabs.maxY, 100);
    // The close button in the top-right corner.
    EXPECT_NEAR(close.minX, 920, 2);
    EXPECT_NEAR(close.maxX, 959, 2);
    EXPECT_NEAR(close.minY, 0, 2);
    EXPECT_NEAR(close.maxY, 39, 2);
}

TEST_F(TabModelLayerRenderTest, TabTitlesSitOnTheirTabs) {
    TabModelLayer* w = window({"WWW", "MMM", "HHH"});
    w->setTabIndex(0, Point(), 0, false);

    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    const Ink tabs = inkOf(shot, isGreen);
    ASSERT_GT(tabs.count, 0);
    // The tabs' column ranges, from a row above the titles.
    std::vector<std::pair<int, int>> spans;
    for (int x = 0, y = tabs.minY + 2; x < shot.width; ++x) {
        if (!isGreen(shot.at(x, y))) continue;
        if (spans.empty() || x > spans.back().second + 1) spans.push_back({x, x});
        spans.back().second = x;
    }
    ASSERT_EQ(spans.size(), 3u);
    for (const auto& [x0, x1] : spans) {
        SCOPED_TRACE(x0);
        // White text pixels over the tab and 10 points to either side.
        Ink title;
        for (int y = 0; y < shot.height; ++y)
            for (int x = std::max(0, x0 - 20); x <= std::min(shot.width - 1, x1 + 20); ++x) {
                if (!isWhite(shot.at(x, y))) continue;
                ++title.count;
                title.minX = std::min(title.minX, x), title.maxX = std::max(title.maxX, x);
                title.minY = std::min(title.minY, y), title.maxY = std::max(title.maxY, y);
            }
        ASSERT_GT(title.count, 20);
        // The text lies on its tab, centred on it.
        EXPECT_GT(title.minX, x0);
        EXPECT_LT(title.maxX, x1);
        EXPECT_GT(title.minY, tabs.minY);
        EXPECT_LT(title.maxY, tabs.maxY);
        EXPECT_NEAR((title.minX + title.maxX) / 2.0, (x0 + x1) / 2.0, 4);
        EXPECT_NEAR((title.minY + title.maxY) / 2.0, (tabs.minY + tabs.maxY) / 2.0, 4);
    }
}

}  // namespace
}  // namespace kit_test
