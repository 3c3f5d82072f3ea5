/*
 * Reads framebuffer pixels and flips them from GL's bottom-up rows to top-down, optionally saving
 * them as PNG. The output is reset first, so a failed capture leaves it empty.
 */
#include "engine/gl/Screenshot.h"

#include <algorithm>
#include <cstring>

#include "engine/gl/Image.h"

namespace engine::gl {

bool captureFramebuffer(Screenshot* out, PixelRect rect) {
    *out = Screenshot();
    if (rect.width <= 0 || rect.height <= 0) rect = viewport();
    if (!hasContext() || rect.width <= 0 || rect.height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(rect.width) * rect.height * 4);
    if (!readPixels(rect, raw.data())) return false;
    const size_t stride = static_cast<size_t>(rect.width) * 4;
    out->width = rect.width;
    out->height = rect.height;
    out->pixels.resize(raw.size());
    for (int y = 0; y < rect.height; ++y) {
        // With height 4, output row 0 comes from raw row 3 and row 3 from raw row 0.
        std::memcpy(&out->pixels[static_cast<size_t>(y) * stride],
                    &raw[static_cast<size_t>(rect.height - 1 - y) * stride], stride);
    }
    return true;
}

// Needs a current context; without one the capture fails and no file is written.
bool saveScreenshotPNG(const std::string& path) {
    Screenshot shot;
    if (!captureFramebuffer(&shot)) return false;
    return writePNG(path, shot.pixels.data(), shot.width, shot.height);
}

}  // namespace engine::gl
