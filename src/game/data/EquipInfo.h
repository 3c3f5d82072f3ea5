#pragma once
#include <cstdint>
#include <string>

// An equipment piece: a catalogue entry (the members up to text5) or a
// player's piece in game-state replies, which also fill the members after it.
struct EquipInfo {
    int32_t id = 0;  // the key; a market item's linkedId
    int8_t equipType = 0;
    int8_t byte2 = 0;
    std::string text1;
    int8_t byte3 = 0;
    int16_t short1 = 0;
    std::string text2;
    int16_t short2 = 0;
    std::string text3;  // first value of "PACKS_DESC"
    std::string text4;  // second value of "PACKS_DESC"
    int8_t byte4 = 0;
    std::string text5;

    int32_t int1 = 0;
    std::string storageId;  // a player's piece only
    int32_t int2 = 0;
    int16_t short3 = 0;
    int32_t int3 = 0;
    std::string text6;
    std::string text7;
    int32_t int4 = 0;
    int8_t byte5 = 0;
    int32_t int5 = 0;
};
