#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct RmsNTInfoInfo {
    std::string text;
};

// Texts of the intro generals' table; nothing reads them.
class RmsNTInfoData : public DataSingleton<RmsNTInfoData> {
public:
    int16_t count = 0;
    std::deque<RmsNTInfoInfo> texts;
};
