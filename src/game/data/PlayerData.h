/*
 * Keeps one viewed player's profile in a single record with its descriptions held by value. Before
 * anything is filled in, numbers are 0 and texts and lists are empty.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct PlayerDesInfo {
    int16_t value = 0;
};

// Another player's profile (reply 1057).
class PlayerData : public DataSingleton<PlayerData> {
public:
    std::string passId;
    int16_t level = 0;
    int32_t int1 = 0;
    std::string roleName;
    int32_t soldierId = 0;
    std::string text1;
    int16_t short1 = 0;
    int32_t int2 = 0;
    int32_t cooldown = 0;  // seconds left on the challenge button
    int32_t relation = 0;
    std::vector<PlayerDesInfo> descs;
};
