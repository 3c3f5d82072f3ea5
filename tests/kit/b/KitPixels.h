/*
 * Scans a screenshot and gathers the count and bounding box of the pixels a colour test accepts.
 * The colour tests leave gaps between them: a pixel of 120, 0, 0 matches none.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/gl/Screenshot.h"

namespace kit_test {

// Bounds of the frame pixels (rows top-down) that a test picks by colour.
struct Ink {
    // The bounds start inverted, so the first picked pixel sets them. Check count first, because
    // with no pixel they describe no area.
    int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

inline Ink inkOf(const engine::gl::Screenshot& shot, const std::function<bool(const uint8_t*)>& pick) {
    Ink k;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (!pick(shot.at(x, y))) continue;
            ++k.count;
            k.minX = std::min(k.minX, x), k.maxX = std::max(k.maxX, x);
            k.minY = std::min(k.minY, y), k.maxY = std::max(k.maxY, y);
        }
    return k;
}

inline bool isWhite(const uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}
inline bool isRed(const uint8_t* p) {
    return p[0] > 150 && p[1] < 80 && p[2] < 80;
}
inline bool isGreen(const uint8_t* p) {
    return p[1] > 150 && p[0] < 80 && p[2] < 80;
}
inline bool isBlue(const uint8_t* p) {
    return p[2] > 150 && p[0] < 80 && p[1] < 80;
}

}  // namespace kit_test
