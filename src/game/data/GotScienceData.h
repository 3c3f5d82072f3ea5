/*
 * Keeps the technology reply in one shared object, with the technologies as value records in a
 * vector.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct GotScienceInfo {
    int16_t kjId = 0;  // technology id
    int8_t byte1 = 0;
    std::string name;
    int16_t level = 0;
    int32_t int1 = 0;
    int16_t short1 = 0;
};

// Technologies (reply 1015).
class GotScienceData : public DataSingleton<GotScienceData> {
public:
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int32_t int1 = 0;
    int8_t byte3 = 0;
    // Not tied to sciences: adding or removing an entry there leaves this number as it was.
    int16_t count = 0;  // technologies read; iterate the list
    std::vector<GotScienceInfo> sciences;
};
