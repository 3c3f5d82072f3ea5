#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/EquipInfo.h"

// A skill of a hero card.
struct SkillInfo {
    int16_t slot = 0;
    std::string name;
    int32_t int1 = 0;
    int32_t methodId = 0;
    int16_t level = 0;
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int8_t byte3 = 0;
    int8_t byte4 = 0;

    // The names of the fields a card reply (1045) fills.
    const std::string& storageId() const { return name; }
    int32_t marketItemId() const { return int1; }
    bool isTalent() const { return byte2 != 0; }
    bool mayBeBattleManual() const { return byte3 != 0; }
    bool mayUpgrade() const { return byte4 != 0; }
};

// A hero card: an unlock card of the card table (the members up to text2) or
// a player's card in game-state replies, which fill the members after it.
struct CardInfo {
    int16_t cardId = 0;
    int16_t short2 = 0;
    std::string text1;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    int32_t int1 = 0;
    std::string text2;

    int16_t short6 = 0;
    int16_t short7 = 0;
    int16_t short8 = 0;
    int16_t short9 = 0;
    int16_t short10 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int16_t short11 = 0;
    std::string text3;
    int32_t generalId = 0;
    uint8_t owned = 0;
    int32_t int4 = 0;
    int32_t int5 = 0;
    int32_t int6 = 0;
    int32_t hp = 0;
    int16_t level = 0;
    int8_t quality = 0;
    int8_t byte2 = 0;
    int32_t attack = 0;
    int32_t defence = 0;
    int16_t short12 = 0;
    int16_t descId = 0;
    int16_t methodId = 0;
    std::string name;
    std::string headImage;
    std::string text4;
    int32_t int7 = 0;
    int32_t int8 = 0;
    int32_t int9 = 0;
    int32_t eatExp = 0;
    std::vector<EquipInfo> equips;
    int32_t int10 = 0;
    std::vector<int16_t> litSkills;
    int32_t int11 = 0;
    std::vector<SkillInfo> skills;
    int32_t int12 = 0;

    // The names of the fields the hero screens read.
    int8_t stars() const { return byte2; }
    int16_t soldierId() const { return short12; }
    int16_t heroType() const { return descId; }
    int16_t battleManualId() const { return methodId; }
    int32_t life() const { return hp; }
    bool hasHero() const { return owned == 1; }
};
