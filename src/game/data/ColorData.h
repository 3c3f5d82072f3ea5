/*
 * Holds the quality colours and finds them by id. The index is private and refreshes itself inside
 * the const lookup, so colors may be refilled directly.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct ColorInfo {
    uint8_t id = 0;
    int32_t rgb = 0;  // 0xRRGGBB
    int32_t value2 = 0;
};

// Quality colours.
class ColorData : public DataSingleton<ColorData> {
public:
    std::vector<ColorInfo> colors;

    const ColorInfo* getRmsColorInfoById(uint8_t id) const;

private:
    records::FirstIndex<int> colorsById_;
};
