#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gl/GLState.h"

namespace engine::gl {

// Pixels of the bound framebuffer, RGBA8 rows top-down.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // The pixel at (x, y) counted from the top-left.
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads back rect (framebuffer pixels, origin bottom-left); the whole
// viewport when rect is empty. False in null mode.
bool captureFramebuffer(Screenshot* out, PixelRect rect = {});
// Captures the viewport and writes it as PNG.
bool saveScreenshotPNG(const std::string& path);

}  // namespace engine::gl
