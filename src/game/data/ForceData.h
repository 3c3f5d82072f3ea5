#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// One stage of a chapter.
struct ForceInfo {
    int16_t buduiId = 0;  // stage id
    uint8_t byte1 = 0;
    uint8_t stageFlag = 0;  // copied into StaticData when the stage's battle starts
    int16_t attempts = 0;   // left today; 0 makes the attack a storm attack
    int32_t int1 = 0;
    int32_t int2 = 0;
};

// The state of one campaign chapter (reply 3001).
class ForceData : public DataSingleton<ForceData> {
public:
    int16_t short1 = 0;
    int16_t short2 = 0;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    std::string text1;
    int16_t stormPrice = 0;  // ZEV coins of a storm attack
    int16_t stormVip = 0;    // VIP level a storm attack needs
    int16_t short3 = 0;
    uint8_t byte3 = 0;
    std::vector<ForceInfo> stages;

    const ForceInfo* getForceInfoByBuduiId(int16_t buduiId) const;
};
