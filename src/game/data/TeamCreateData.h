/*
 * Holds the co-op rooms in two levels: each chapter record owns the list of its stages, so a stage
 * is reached through its chapter and does not store the chapter id under that name.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct TeamBuduiInfo {
    int16_t buduiId = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    uint8_t byte1 = 0;
    uint8_t open = 0;  // 1: the stage picture in colour
    int16_t short5 = 0;
};

struct TeamCreateInfo {
    int16_t forceId = 0;  // the chapter
    std::vector<TeamBuduiInfo> stages;
};

// Co-op dungeon rooms (reply 3520).
class TeamCreateData : public DataSingleton<TeamCreateData> {
public:
    std::string text1;
    std::string text2;
    uint8_t byte1 = 0;
    int32_t int1 = 0;
    std::vector<TeamCreateInfo> rooms;
};
