#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct EliteBuduiInfo {
    int16_t buduiId = 0;
    int8_t byte1 = 0;
    int8_t byte2 = 0;
};

struct EliteGiftInfo {
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
};

// One floor of the elite tower.
struct EliteForceInfo {
    int16_t floorId = 0;
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int16_t stageCount = 0;  // stages read; iterate the list
    int16_t giftCount = 0;   // gifts read; iterate the list
    // Position in stages of the last stage whose byte1 is non-zero and
    // byte2 zero; -1 when none.
    int16_t currentStage = -1;
    std::vector<EliteBuduiInfo> stages;
    std::vector<EliteGiftInfo> gifts;
};

// The elite tower (reply 3400).
class EliteForceData : public DataSingleton<EliteForceData> {
public:
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text1;
    std::string text2;
    int8_t byte1 = 0;
    int16_t short2 = 0;
    int32_t int3 = 0;
    int8_t byte2 = 0;
    std::string text3;
    int16_t count = 0;  // floors read; iterate the list
    std::vector<EliteForceInfo> floors;
};
