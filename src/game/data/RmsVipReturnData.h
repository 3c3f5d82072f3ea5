/*
 * Holds VIP return records, which own their item records, in one shared instance.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct RmsVRItemInfo {
    int16_t short1 = 0;
    std::string text1;
    std::string text2;
    std::string text3;
};

struct RmsVipReturnInfo {
    int16_t short1 = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    std::vector<RmsVRItemInfo> items;
};

// VIP returns; nothing reads them.
class RmsVipReturnData : public DataSingleton<RmsVipReturnData> {
public:
    // As this is a deque, appending at the end keeps references to existing records valid, though
    // not iterators.
    std::deque<RmsVipReturnInfo> returns;
};
