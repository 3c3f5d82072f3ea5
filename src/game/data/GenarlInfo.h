#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A pre-battle bonus of a general.
struct GeneralAddInfo {
    int8_t kind = 0;  // 1 attack bonus, 2 strength bonus
    int32_t value = 0;
};

// A general: a definition of the general catalogue, or a general on one side
// of a battle record. Each fills its own members; the others keep their
// defaults.
struct GenarlInfo {
    // Battle members.
    int32_t ownerId = 0;
    int32_t generalId = 0;  // general definition id, the catalogue key
    int8_t slot = 0;
    int16_t spare = 0;
    int32_t maxHp = 0;
    int32_t hp = 0;
    std::string name;
    int32_t soldierId = 0;  // soldier type (an int16 in the catalogue)
    int16_t generalType = 0;
    int16_t methodId = 0;  // the general's own method
    std::string headImage;
    int8_t side = 0;
    int16_t anger = 0;
    std::vector<GeneralAddInfo> bonuses;

    // Catalogue members.
    int8_t kind = 0;
    std::string text2;
    int8_t quality = 0;
    int16_t stat1 = 0;  // the four values of "HERO_DESC_IN_MAP"
    int16_t stat2 = 0;
    int16_t stat3 = 0;
    int16_t stat4 = 0;
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int8_t byte3 = 0;
    std::string bodyImage;
    int32_t power = 0;  // shown with the name by "OF_POWER_HINT"
    int32_t spiritValue = 0;
};
