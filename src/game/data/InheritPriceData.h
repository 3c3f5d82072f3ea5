#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct InheritPriceInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
};

// Inheritance prices (reply 1200).
class InheritPriceData : public DataSingleton<InheritPriceData> {
public:
    int16_t count = 0;  // prices read; iterate the list
    std::vector<InheritPriceInfo> prices;
};
