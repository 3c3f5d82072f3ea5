/*
 * Holds one bloody-battle difficulty: single fields for the difficulty itself and three lists for
 * its floors, additions and rewards. Reward entries use the shared _MOVE_ITEM_INFO_ record, so a
 * change to that type reaches this holder too.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/SharedRecords.h"

struct BloodyAdditionInfo {
    int16_t short1 = 0;
    int16_t short2 = 0;
};

// A bloody-battle difficulty (reply 1766).
class BloodyDiffData : public DataSingleton<BloodyDiffData> {
public:
    int16_t short1 = 0;
    // The 16-bit source keeps this within -32768 to 32767; wire value 0xFFFF arrives as -1, not
    // 65535.
    int32_t int1 = 0;  // an int16 on the wire, sign-extended
    int32_t int2 = 0;
    int32_t int3 = 0;
    int16_t short2 = 0;
    int32_t int4 = 0;
    int16_t short3 = 0;
    std::string grade;  // one character
    int16_t short4 = 0;
    int32_t int5 = 0;
    std::string text1;
    int16_t short5 = 0;
    int16_t short6 = 0;
    std::vector<int16_t> floors;
    std::vector<BloodyAdditionInfo> additions;
    std::vector<_MOVE_ITEM_INFO_> rewards;
};
