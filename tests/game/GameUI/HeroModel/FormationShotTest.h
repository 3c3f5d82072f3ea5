#pragma once
// The formation fixture on a real offscreen GLES2 context of 960 x 640 pixels
// (two per point) with the placeholder pictures: shots written to a folder of
// the build tree and read back at points of the window. Skipped when no
// context can be made.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "FormationTest.h"
#include "engine/core/Director.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCapture.h"
#include "tools/placeholder-art/PlaceholderArt.h"

namespace formation_test {

class FormationShotTest : public FormationTest {
protected:
    // The build tree's folder the shots go to ("formation-shots").
    virtual const char* shotFolder() const = 0;

    void SetUp() override {
        FormationTest::SetUp();
        if (HasFatalFailure()) return;
        context_ = engine::gl::OffscreenContext::create(960, 640, &error_);
        if (!context_) GTEST_SKIP() << "no offscreen GLES2 context: " << error_;
        engine::Director::instance()->setFrameSize(960, 640);
        engine::Renderer::install();
        enterTheCity();  // its pictures load into the context
    }
    bool entersCityInSetUp() const override { return false; }
    void TearDown() override {
        FormationTest::TearDown();
        context_.reset();
    }
    void shoot(const std::string& name) {
        for (int i = 0; i < 2; ++i) runFrames(1000.0 / 30);
        ASSERT_TRUE(engine::renderSceneToImage(&shot_));
        const std::string folder = std::string(TEST_BINARY_DIR) + "/" + shotFolder() + "/";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(engine::gl::writePNG(folder + name + ".png", shot_.pixels.data(), shot_.width, shot_.height));
    }
    // The shot's pixel under a point of the window.
    render_test::Pixel pixelAt(const engine::Point& p) const {
        const int x = static_cast<int>(p.x * 2), y = static_cast<int>((320 - p.y) * 2);
        const uint8_t* px = shot_.at(std::clamp(x, 0, shot_.width - 1), std::clamp(y, 0, shot_.height - 1));
        return {px[0], px[1], px[2], px[3]};
    }
    // Whether a point of the window shows the picture, by its placeholder colour.
    bool shows(const engine::Point& p, const std::string& picture) const {
        uint8_t rgb[3];
        placeholder_art::placeholderColour(picture, rgb);
        return render_test::nearPixel(pixelAt(p), render_test::Pixel{rgb[0], rgb[1], rgb[2], 255}, 12);
    }

    std::unique_ptr<engine::gl::OffscreenContext> context_;
    std::string error_;
    engine::gl::Screenshot shot_;
};

}  // namespace formation_test
