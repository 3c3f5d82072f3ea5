/*
 * Keeps the technologies in one shared instance, with count stored apart from the vector's own
 * size.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ScienceInfo {
    int16_t kjId = 0;
    std::string text1;
    std::string text2;
};

// Technologies.
class ScienceData : public DataSingleton<ScienceData> {
public:
    int16_t count = 0;
    std::vector<ScienceInfo> sciences;

    const ScienceInfo* getScienceInfoByKjId(int16_t kjId) const;
};
