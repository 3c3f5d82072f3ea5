#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct RmsGemInfo;

// A gem in storage.
struct GemInfo {
    int32_t shopId = 0;  // its low 16 bits are the gem table key
    int32_t count = 0;

    // The gem table entry as the table is now, or null.
    const RmsGemInfo* gem() const;
};

// Gems in storage (reply 1230).
class GemPotData : public DataSingleton<GemPotData> {
public:
    std::string text1;
    std::vector<GemInfo> gems;
};

// The gem table entry of a shop id (keyed by its low 16 bits), or null.
const RmsGemInfo* gemOfShopId(int32_t shopId);
