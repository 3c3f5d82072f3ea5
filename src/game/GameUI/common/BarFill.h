#pragma once
#include <algorithm>

// The width of a bar's fill: base plus the share value / maximum of span,
// the share clamped between empty and full; a maximum of 0 or less is empty.
inline float barFill(double value, double maximum, float span, float base = 0) {
    if (maximum <= 0) return base;
    return base + span * static_cast<float>(std::clamp(value / maximum, 0.0, 1.0));
}
