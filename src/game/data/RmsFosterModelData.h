/*
 * Keeps the fostering mode records in one shared instance; count is stored apart from modes, so
 * changing the deque does not update it.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct RmsFosterModelInfo {
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    std::string text1;
    int16_t short1 = 0;
    uint8_t byte3 = 0;
};

// Fostering modes; the fostering screen walks them directly.
class RmsFosterModelData : public DataSingleton<RmsFosterModelData> {
public:
    int16_t count = 0;
    std::deque<RmsFosterModelInfo> modes;
};
