/*
 * Lists the campaign's chapters, each owning its own vector of star values, so the number of stars
 * can differ between chapters.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct ForceStarInfo {
    int16_t value = 0;
};

struct ForceReleaseInfo {
    int16_t forceId = 0;  // chapter id
    std::vector<ForceStarInfo> stars;
    int32_t int1 = 0;
};

// The campaign's chapter directory (reply 3000).
class ForceReleaseData : public DataSingleton<ForceReleaseData> {
public:
    int16_t short1 = 0;
    std::vector<ForceReleaseInfo> chapters;
};
