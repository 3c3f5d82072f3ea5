#pragma once
#include <cstdint>
#include <deque>

#include "framework/DataSingleton.h"

struct RmsNTGeneralInfo {
    int32_t generalId = 0;  // sent with the role-creation requests
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
};

// Generals offered by the role creation.
class RmsNTGeneralData : public DataSingleton<RmsNTGeneralData> {
public:
    int16_t count = 0;
    std::deque<RmsNTGeneralInfo> generals;
};
