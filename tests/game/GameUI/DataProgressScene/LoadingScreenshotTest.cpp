// The loading screen drawn on an offscreen GLES2 context mid-chain: the
// picture is kept in the build folder, and a few of its pixels are checked
// (the bar up to the counter, its head, the hint and the role).
#include <filesystem>

#include "LoadingFixture.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"

using namespace engine;

namespace loading_test {
namespace {

class LoadingScreenshotTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        std::string error;
        context_ = gl::OffscreenContext::create(960, 640, &error);
        if (!context_) GTEST_SKIP() << "no offscreen GLES2 context: " << error;
        Director::instance()->setFrameSize(960, 640);
        Renderer::install();
    }
    void TearDown() override {
        LoadingTest::TearDown();
        context_.reset();
    }
    // RGB at point (x, y) from the bottom-left (2 pixels a point).
    render_test::Pixel at(const gl::Screenshot& shot, float x, float y) const {
        const int px = static_cast<int>(x * 2), py = shot.height - 1 - static_cast<int>(y * 2);
        if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return {-1, -1, -1, -1};
        const uint8_t* p = shot.at(px, py);
        return {p[0], p[1], p[2], 255};
    }
    std::unique_ptr<gl::OffscreenContext> context_;
};

TEST_F(LoadingScreenshotTest, MidChain) {
    // No package, so the chain starts at once; the hint is the 7006 one.
    script({{"packages", {{"count", 0}}}});
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([] { return loading() && loading()->getStepCounter() == 20; }));
    DataProgressScene* scene = loading();
    Director::instance()->drawScene();
    gl::Screenshot shot;
    ASSERT_TRUE(gl::captureFramebuffer(&shot));
    const std::string folder = std::string(TEST_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(gl::saveScreenshotPNG(folder + "/loading-mid-chain.png"));
    // The flowers around the head fly at random: the pixels are read without them.
    ASSERT_TRUE(scene->getBarHead());
    for (Node* child : each<Node>(scene->getBarHead()->getChildren())) child->setVisible(false);
    Director::instance()->drawScene();
    ASSERT_TRUE(gl::captureFramebuffer(&shot));
    ASSERT_EQ(shot.width, 960);

    const float width = static_cast<float>(20 * 300 / 41);  // 146
    const Point origin = scene->getBarOrigin();
    auto near = [](const render_test::Pixel& a, const render_test::Pixel& b) {
        return render_test::nearPixel(a, b, 40);
    };
    // The bar shows up to the counter and the frame beyond it.
    EXPECT_TRUE(near(at(shot, origin.x + 20, origin.y), kBar)) << render_test::describe(at(shot, origin.x + 20, origin.y));
    EXPECT_TRUE(near(at(shot, origin.x + width - 15, origin.y), kBar));
    EXPECT_TRUE(near(at(shot, origin.x + width + 40, origin.y + 8), kFrame))
        << render_test::describe(at(shot, origin.x + width + 40, origin.y + 8));
    // The head's left edge at the bar's end (anchor 0.7 of 12 points).
    EXPECT_TRUE(near(at(shot, origin.x + width - 7.5f, origin.y - 5), kHead))
        << render_test::describe(at(shot, origin.x + width - 7.5f, origin.y - 5));
    // The hint: light text in the line below the bar.
    int light = 0;
    for (float x = 60; x < 420; x += 0.5f)
        for (float y = 28; y < 40; y += 1)
            if (at(shot, x, y)[0] > 150 && at(shot, x, y)[1] > 150) ++light;
    EXPECT_GT(light, 40);
    // The role at the left, over the background.
    ASSERT_TRUE(scene->getRolePlayer());
    const Point role = scene->getRolePlayer()->getPosition();  // its left edge, half-way up
    EXPECT_TRUE(near(at(shot, role.x + 5, role.y + 60), kRole)) << render_test::describe(at(shot, role.x + 5, role.y + 60));
    EXPECT_TRUE(near(at(shot, role.x - 70, role.y + 110), kRole));
    EXPECT_TRUE(near(at(shot, role.x + 90, role.y + 110), kBackground)) << "the role is 160 points wide";
    EXPECT_TRUE(near(at(shot, 470, 310), kBackground));
}

}  // namespace
}  // namespace loading_test
