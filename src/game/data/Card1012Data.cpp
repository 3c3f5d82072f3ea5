/*
 * Looks up formations' pots and the player's cards by scanning from the front, so the first of
 * several equal keys wins. Pot lookups return copies, while card, equip and skill lookups return
 * pointers into the vectors, which go stale when those vectors are refilled or grow.
 */
#include "game/data/Card1012Data.h"

#include <algorithm>

#include "game/data/DataLookup.h"

FightPotInfo FightInfo::getFightPotInfoById(int32_t generalId) const {
    const FightPotInfo* pot =
        records::firstMatch(pots, [generalId](const FightPotInfo& p) { return p.generalId == generalId; });
    // The fallback has pot 0, which is also a real place, so test generalId and not pot to tell a
    // miss.
    return pot ? *pot : FightPotInfo{};
}

FightPotInfo FightInfo::getFightPotInfoByPotId(uint8_t potId) const {
    const FightPotInfo* pot =
        records::firstMatch(pots, [potId](const FightPotInfo& p) { return p.pot == potId; });
    return pot ? *pot : FightPotInfo{};
}

bool FightInfo::isPotOpen(int pot) const {
    // The range test comes first to keep the shift within the grid's bits. A mask of 17 (binary
    // 10001) opens pots 0 and 4.
    return pot >= 0 && pot <= 8 && (static_cast<uint16_t>(potMask) >> pot) & 1;
}

// General 0 is an empty pot's: it never names a card, not even an unowned
// one (whose generalId stays 0).
const CardInfo* Card1012Data::getCardInfoByGenarlId(int32_t generalId) const {
    if (generalId == 0) return nullptr;
    return records::firstMatch(cards, [generalId](const CardInfo& c) { return c.generalId == generalId; });
}

const CardInfo* Card1012Data::getCardInfoByCardId(int16_t cardId) const {
    return records::firstMatch(cards, [cardId](const CardInfo& c) { return c.cardId == cardId; });
}

// Has its own loop because firstMatch returns a pointer to const, and callers of this overload may
// edit the card.
CardInfo* Card1012Data::getCardInfoByCardId(int16_t cardId) {
    for (CardInfo& c : cards)
        if (c.cardId == cardId) return &c;
    return nullptr;
}

namespace cardinfo {

const EquipInfo* getEquipInfoByStorageId(const CardInfo& card, const std::string& storageId) {
    return records::firstMatch(card.equips,
                               [&storageId](const EquipInfo& e) { return e.storageId == storageId; });
}

const SkillInfo* getSkillInfoByMethodId(const CardInfo& card, int methodId) {
    return records::firstMatch(card.skills,
                               [methodId](const SkillInfo& s) { return s.methodId == methodId; });
}

const SkillInfo* getSkillInfoByIndex(const CardInfo& card, int16_t slot) {
    return records::firstMatch(card.skills, [slot](const SkillInfo& s) { return s.slot == slot; });
}

bool isPerfectSkillLit(const CardInfo& card, int16_t skillId) {
    return std::find(card.litSkills.begin(), card.litSkills.end(), skillId) != card.litSkills.end();
}

}  // namespace cardinfo
