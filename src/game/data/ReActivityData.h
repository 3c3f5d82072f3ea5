/*
 * Holds recharge activities as a two-level tree: the data object owns the activities and each
 * activity owns its gifts. Growing either vector may move its records, so pointers into it should
 * not be kept.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ReActivityGiftInfo {
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    uint8_t byte1 = 0;
};

struct ReActivityInfo {
    int16_t short1 = 0;
    int32_t int1 = 0;
    std::string text1;
    uint8_t byte1 = 0;
    std::vector<ReActivityGiftInfo> gifts;
};

// Recharge activities (reply 1106).
class ReActivityData : public DataSingleton<ReActivityData> {
public:
    std::string text1;
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text2;
    std::string text3;
    std::vector<ReActivityInfo> activities;
};
