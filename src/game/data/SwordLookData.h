/*
 * Plain storage for the rating: one number for the whole reply and a list of small numeric records
 * that belong to it.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct SwordLookInfo {
    int8_t byte1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int8_t byte2 = 0;
    int32_t int3 = 0;
};

// The fighting-strength rating (reply 3530).
class SwordLookData : public DataSingleton<SwordLookData> {
public:
    int32_t int1 = 0;
    std::vector<SwordLookInfo> items;
};
