#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/RmsVipReturnData.h"

// A VIP return item of the table with the state only this reply fills.
struct VipReturnItemInfo : RmsVRItemInfo {
    uint8_t state = 0;
};

// VIP returns (reply 1500).
class VipReturnData : public DataSingleton<VipReturnData> {
public:
    std::vector<VipReturnItemInfo> items;  // short1 and state filled

    const VipReturnItemInfo* getRmsVRItemInfo(int16_t id) const;
};
