/*
 * Keeps the levy collection's values and its list of four-short records, public and zero until
 * filled, with no lookups.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct CollectInfo {
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
};

// Levy collection (reply 1505).
class CollectData : public DataSingleton<CollectData> {
public:
    int32_t int1 = 0;
    int16_t short1 = 0;
    int16_t short2 = 0;
    std::vector<CollectInfo> collects;
};
