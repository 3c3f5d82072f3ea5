#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/gl/OffscreenContext.h"
#include "support/TempDir.h"

namespace engine {
class Scene;
}

namespace render_test {

using Pixel = std::array<int, 4>;

inline constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
inline constexpr Pixel kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Every channel within tolerance.
bool nearPixel(const Pixel& a, const Pixel& b, int tolerance);
// "(r,g,b,a)" for failure messages.
std::string describe(const Pixel& p);

// A fresh director, caches and search path (a temporary folder) around each
// test, in null mode.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A PNG of w x h pixels in the temporary folder, coloured by fill(x, y)
    // (straight alpha, y from the top); answers its full path.
    std::string writePicture(const std::string& name, int w, int h, const std::function<Pixel(int, int)>& fill);
    // A fresh director and caches; the temporary folder stays the search path.
    void resetAll();
    // A new scene, running after one frame, drawn through the renderer.
    engine::Scene* runScene();
    std::string writePicture(const std::string& name, int w, int h, Pixel colour) {
        return writePicture(name, w, h, [colour](int, int) { return colour; });
    }

    testing_support::TempDir dir_;
};

// The same on a real offscreen GLES2 context with the renderer installed;
// skipped when no context can be made. The default frame is 960 x 640.
class GLRenderTest : public RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A context of w x h pixels, and the director's frame of that size.
    bool makeContext(int w, int h);
    // One drawing pass of the running scene.
    void drawFrame();
    // RGBA of the framebuffer pixel at (x, y), y counted from the bottom.
    Pixel pixel(int x, int y);

    std::unique_ptr<engine::gl::OffscreenContext> context_;
    std::string contextError_;
};

}  // namespace render_test
