/*
 * Describes soldier records and keeps them by value beside an index on soldierId. Code that holds
 * a returned record should not keep the pointer across a change of the list.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct SoldierInfo {
    int16_t soldierId = 0;
    std::string text1;
    std::string text2;
    int16_t roleType = 0;  // the badge drawn on hero cards
    int16_t short2 = 0;
    std::string picture;  // portrait picture base name
    std::string text4;
    std::string text5;
    int16_t short3 = 0;
    std::string text6;
    int16_t short4 = 0;
    std::string text7;
    int16_t short5 = 0;
    int8_t byte1 = 0;
    std::string text8;
    std::string text9;
    int8_t byte2 = 0;
    std::string text10;
};

// Soldier catalogue.
class RMSAction7028 : public DataSingleton<RMSAction7028> {
public:
    std::vector<SoldierInfo> soldiers;

    // The parameter is 16 bits wide, so a larger id is narrowed before the search: 65537 would
    // look up soldier 1.
    const SoldierInfo* getRmsSoldierInfoById(int16_t soldierId) const;

private:
    records::FirstIndex<int> soldiersBySoldierId_;
};
