#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct PlayerLeaveInfo {
    int32_t userId = 0;
    std::string name;
    std::string content;
    uint8_t byte1 = 0;
};

// Messages with one player or with customer service (reply 2007).
class PlayerLeaveData : public DataSingleton<PlayerLeaveData> {
public:
    int32_t int1 = 0;
    std::string text1;
    std::string text2;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    int16_t count = 0;  // messages read; iterate the list
    std::vector<PlayerLeaveInfo> messages;
};
