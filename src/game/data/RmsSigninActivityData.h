#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/SharedRecords.h"

struct RmsSigninActivityInfo {
    int32_t int1 = 0;
    int16_t curDay = 0;
    uint8_t activeType = 0;  // an int8 on the wire
    std::vector<GotItemInfo> rewards;  // item id and count only
};

// The sign-in activity's days.
class RmsSigninActivityData : public DataSingleton<RmsSigninActivityData> {
public:
    std::vector<RmsSigninActivityInfo> days;

    const RmsSigninActivityInfo* getRmsSigninActivityInfoByCurDayAndActiveType(int16_t curDay, uint8_t activeType) const;
};
