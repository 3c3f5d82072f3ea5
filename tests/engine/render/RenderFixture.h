#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "support/TempDir.h"

namespace render_test {

using Pixel = std::array<int, 4>;

// A fresh director, caches and search path (a temporary folder) around each
// test, in null mode.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A PNG of w x h pixels in the temporary folder, coloured by fill(x, y)
    // (straight alpha, y from the top); answers its full path.
    std::string writePicture(const std::string& name, int w, int h, const std::function<Pixel(int, int)>& fill);
    std::string writePicture(const std::string& name, int w, int h, Pixel colour) {
        return writePicture(name, w, h, [colour](int, int) { return colour; });
    }

    testing_support::TempDir dir_;
};

}  // namespace render_test
