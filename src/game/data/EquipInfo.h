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

    // The names of a worn piece's fields (1045 and 1012; the last three 1012 only).
    int32_t marketItemId() const { return int2; }
    int16_t level() const { return short3; }
    const std::string& firstAttribute() const { return text3; }
    const std::string& secondAttribute() const { return text4; }
    int32_t gemId() const { return int1; }
    int32_t upgradeGold() const { return int3; }
    const std::string& nextFirstAttribute() const { return text6; }
    const std::string& nextSecondAttribute() const { return text7; }
};
