/*
 * Holds the pawn shop as plain nested values: a list of pawn entries, each owning its own rewards,
 * so copying an entry copies its rewards too.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct PawnRewardInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    uint8_t byte1 = 0;
};

struct PawnInfo {
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    uint8_t byte1 = 0;
    std::vector<PawnRewardInfo> rewards;
    int32_t int3 = 0;
};

// The pawn shop (reply 1509).
class PawnData : public DataSingleton<PawnData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    std::vector<PawnInfo> pawns;
};
