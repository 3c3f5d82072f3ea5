#pragma once
#include <cstdint>

// A cooldown as the screens and the replies that carry one hand it to the
// countdown label; the speed-up request names it by type, list id, boss
// cooldown type and novice flag.
struct ColdInfo {
    uint8_t coldType = 0;
    uint8_t coldListId = 0;
    uint8_t bossColdType = 0;
    uint8_t byte4 = 0;
    int32_t seconds = 0;   // remaining
    uint8_t colorFlag = 0;  // set: shown in red
    int32_t int2 = 0;
    uint8_t byte6 = 0;
    uint8_t noviceFlag = 0;
};
