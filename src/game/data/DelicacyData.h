/*
 * Holds the meal reply in one shared object: two values of its own plus a list of text-and-byte
 * entries.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct DelicacyInfo {
    std::string text1;
    int8_t byte1 = 0;
};

// The meal (reply 1629).
class DelicacyData : public DataSingleton<DelicacyData> {
public:
    int8_t byte1 = 0;
    std::string text1;
    std::vector<DelicacyInfo> delicacies;
};
