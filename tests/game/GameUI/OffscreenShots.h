#pragma once
// Screenshots of the persistent scene on a real offscreen GLES2 context of
// 960 x 640 pixels, kept as PNGs in the build folder and checked at a few
// pixels against the colours of the placeholder pictures. Base is a
// fixture with the city's world; the test is skipped without a context.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/gl/Image.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SceneCapture.h"
#include "tools/placeholder-art/PlaceholderArt.h"

namespace city_test {

template <class Base>
class OffscreenShots : public Base {
protected:
    using Pixel = render_test::Pixel;

    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        context_ = engine::gl::OffscreenContext::create(960, 640, &error_);
        if (!context_) GTEST_SKIP() << "no offscreen GLES2 context: " << error_;
        engine::Director::instance()->setFrameSize(960, 640);
        engine::Renderer::install();
    }
    void TearDown() override {
        Base::TearDown();
        context_.reset();
    }

    static Pixel colourOf(const std::string& picture) {
        uint8_t rgb[3];
        placeholder_art::placeholderColour(picture, rgb);
        return {rgb[0], rgb[1], rgb[2], 255};
    }
    // Draws the scene, keeps it as folder/name.png in the build folder.
    void shoot(const std::string& folder, const std::string& name) {
        ASSERT_TRUE(engine::renderSceneToImage(&shot_));
        const std::string dir = std::string(TEST_BINARY_DIR) + "/" + folder + "/";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(engine::gl::writePNG(dir + name + ".png", shot_.pixels.data(), shot_.width, shot_.height));
    }
    // The shot's pixel at a point of the 480 x 320 window (origin bottom left).
    Pixel at(const engine::Point& p) const {
        const int x = static_cast<int>(p.x * 2), y = static_cast<int>((320 - p.y) * 2);
        const uint8_t* px = shot_.at(std::clamp(x, 0, shot_.width - 1), std::clamp(y, 0, shot_.height - 1));
        return {px[0], px[1], px[2], px[3]};
    }
    // A point of a node, in its own box (origin its lower left corner).
    static engine::Point inNode(engine::Node* n, float x, float y) { return n->convertToWorldSpace(engine::Point(x, y)); }
    void expectColour(const engine::Point& p, const std::string& picture, int tolerance = 12) {
        const Pixel got = at(p);
        EXPECT_TRUE(render_test::nearPixel(got, colourOf(picture), tolerance))
            << picture << " at " << p.x << "," << p.y << ": " << render_test::describe(got) << " not "
            << render_test::describe(colourOf(picture));
    }

    std::unique_ptr<engine::gl::OffscreenContext> context_;
    std::string error_;
    engine::gl::Screenshot shot_;
};

}  // namespace city_test
