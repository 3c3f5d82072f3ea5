#pragma once
#include <cstdint>
#include <deque>

#include "framework/DataSingleton.h"

struct RmsNTAttackInfo {
    int32_t value = 0;
};

// Values of the intro generals' table; nothing reads them.
class RmsNTAttackData : public DataSingleton<RmsNTAttackData> {
public:
    int16_t count = 0;
    std::deque<RmsNTAttackInfo> values;
};
