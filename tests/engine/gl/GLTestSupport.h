#pragma once
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"

namespace gltest {

constexpr int kSurfaceSide = 64;

// Column-major orthographic projection of (0..w, 0..h).
std::array<float, 16> ortho(float w, float h);

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// Tests on a real offscreen GLES2 context of kSurfaceSide square pixels with
// a pixel projection; skipped when no context can be made.
class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // RGBA of the framebuffer pixel at (x, y), y counted from the bottom.
    std::array<int, 4> pixel(int x, int y);
    const float* mvp() const { return mvp_.data(); }

    std::unique_ptr<engine::gl::OffscreenContext> context_;
    std::array<float, 16> mvp_{};
};

}  // namespace gltest
