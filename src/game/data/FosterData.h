/*
 * Keeps the fostering reply in two separate lists, one of heroes with their values and one of free
 * fosterings per mode. Nothing here ties a hero to a mode, so a caller looks each up by its own
 * key.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// A hero being fostered.
struct FosterInfo {
    int32_t id = 0;  // the hero; kept whole as the server sends it
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    int16_t short6 = 0;
    int16_t short7 = 0;
    int16_t short8 = 0;
    uint8_t byte1 = 0;
    int16_t short9 = 0;
    int16_t short10 = 0;
    int16_t short11 = 0;
    int16_t short12 = 0;
    int16_t short13 = 0;
    int16_t short14 = 0;
    int16_t short15 = 0;
    uint8_t byte2 = 0;
    int16_t short16 = 0;
    int16_t short17 = 0;
    int16_t short18 = 0;
    int16_t short19 = 0;
    uint8_t byte3 = 0;
    int16_t short20 = 0;
    int16_t short21 = 0;
    uint8_t byte4 = 0;
    int16_t short22 = 0;
    std::string text1;
    std::string text2;
    int32_t int3 = 0;
    std::string text3;
    int32_t int4 = 0;
    int32_t int5 = 0;
    int32_t int6 = 0;
};

// Free fosterings left for one mode.
struct FosterFreeInfo {
    uint8_t mode = 0;
    int32_t freeCount = 0;
};

// Fostering (reply 1043).
class FosterData : public DataSingleton<FosterData> {
public:
    int16_t short1 = 0;
    int16_t short2 = 0;
    int32_t int1 = 0;
    uint8_t count = 0;  // fostering entries read; iterate the list
    std::vector<FosterInfo> fosters;
    std::vector<FosterFreeInfo> frees;

    // The pointer aims into fosters, so it must not be kept across a refill or growth of that
    // list.
    const FosterInfo* getFosterInfoById(int id) const;
    // Null means the mode has no entry, which is not the same as an entry whose freeCount is 0.
    const FosterFreeInfo* getFosterFreeInfoById(uint8_t mode) const;
};
