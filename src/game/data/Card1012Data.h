#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/CardInfo.h"

// One place of a formation.
struct FightPotInfo {
    uint8_t pot = 0;  // 0 to 8 on the 3x3 grid
    int32_t generalId = 0;
};

// One formation.
struct FightInfo {
    int16_t fightId = 0;
    int16_t potMask = 0;  // bit i set: pot i may hold a hero
    uint8_t byte1 = 0;
    int16_t short1 = 0;
    std::string text1;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int32_t int1 = 0;
    std::vector<FightPotInfo> pots;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    int32_t int5 = 0;

    // Copies of the first matching pot; an empty pot (generalId 0) when none matches.
    FightPotInfo getFightPotInfoById(int32_t generalId) const;
    FightPotInfo getFightPotInfoByPotId(uint8_t pot) const;
    // Whether the mask opens pot; false for a place off the grid.
    bool isPotOpen(int pot) const;
};

// The player's heroes as cards and the player's formations (replies 1012,
// 1710, 1045, 1047, 3516, 1202).
class Card1012Data : public DataSingleton<Card1012Data> {
public:
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short2 = 0;
    std::vector<CardInfo> cards;
    std::vector<CardInfo> cards2;  // reply 1202 only: the heroes that can be devoured
    std::vector<FightInfo> fights;

    // The card slot whose definition tells the next slot's price (1045), the
    // player's gold (1012).
    int16_t nextSlotId() const { return short1; }
    int32_t gold() const { return int1; }
    // The card of a card slot, or null.
    const CardInfo* getCardInfoByCardId(int16_t cardId) const;
    CardInfo* getCardInfoByCardId(int16_t cardId);

    // Null for general 0 (an empty pot).
    const CardInfo* getCardInfoByGenarlId(int32_t generalId) const;
};

// Lookups over one card's worn pieces and skills.
namespace cardinfo {
// Same length and same bytes.
const EquipInfo* getEquipInfoByStorageId(const CardInfo& card, const std::string& storageId);
const SkillInfo* getSkillInfoByMethodId(const CardInfo& card, int methodId);
const SkillInfo* getSkillInfoByIndex(const CardInfo& card, int16_t slot);
bool isPerfectSkillLit(const CardInfo& card, int16_t skillId);
}  // namespace cardinfo
