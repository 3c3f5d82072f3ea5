#pragma once
// Screenshots of a window on a real offscreen GLES2 context of 960 x 640
// pixels made before Base's set-up, so the city Base enters loads its
// pictures into it. Shots are kept in screenshots/ of the build folder; the
// test is skipped without a context.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Renderer.h"
#include "tools/placeholder-art/PlaceholderArt.h"

namespace city_test {

template <class Base>
class ContextFirstShots : public Base {
protected:
    void SetUp() override {
        std::string error;
        context_ = engine::gl::OffscreenContext::create(960, 640, &error);
        if (!context_) GTEST_SKIP() << "no offscreen GLES2 context: " << error;
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        engine::Director::instance()->setFrameSize(960, 640);
        engine::Renderer::install();
    }
    void TearDown() override {
        Base::TearDown();
        context_.reset();
    }
    // Draws the running scene, keeps it as screenshots/<file>.png and
    // answers its pixels.
    engine::gl::Screenshot capture(const std::string& file) {
        engine::Director::instance()->drawScene();
        engine::gl::Screenshot shot;
        EXPECT_TRUE(engine::gl::captureFramebuffer(&shot));
        const std::string folder = std::string(TEST_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(engine::gl::saveScreenshotPNG(folder + "/" + file + ".png"));
        return shot;
    }
    // RGB at point (x, y) from the bottom-left (2 pixels a point).
    static render_test::Pixel at(const engine::gl::Screenshot& shot, float x, float y) {
        const int px = static_cast<int>(x * 2), py = shot.height - 1 - static_cast<int>(y * 2);
        if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return {-1, -1, -1, -1};
        const uint8_t* p = shot.at(px, py);
        return {p[0], p[1], p[2], 255};
    }
    static render_test::Pixel colourOf(const std::string& picture) {
        uint8_t rgb[3];
        placeholder_art::placeholderColour(picture, rgb);
        return {rgb[0], rgb[1], rgb[2], 255};
    }

    std::unique_ptr<engine::gl::OffscreenContext> context_;
};

}  // namespace city_test
