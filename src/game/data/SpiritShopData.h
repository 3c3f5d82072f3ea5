/*
 * Plain storage for the spirit shop: values for the shop as a whole, and a list of goods that each
 * carry a text and numbers of their own.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct SpiritShopInfo {
    std::string text1;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
};

// The spirit shop (reply 3701).
class SpiritShopData : public DataSingleton<SpiritShopData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::vector<SpiritShopInfo> goods;
};
