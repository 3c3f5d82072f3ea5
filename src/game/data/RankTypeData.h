/*
 * Keeps ranking kinds by value beside an index on rankingType, which is unsigned and spans 0 to
 * 255.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RankTypeInfo {
    uint8_t rankingType = 0;
    std::string text1;
    std::string text2;
    std::string text3;
};

// Ranking kinds; nothing reads them.
class RankTypeData : public DataSingleton<RankTypeData> {
public:
    // Held apart from the vector, so adding to kinds does not update it.
    int16_t count = 0;
    std::vector<RankTypeInfo> kinds;

    const RankTypeInfo* getRankTypeInfoByRankingType(uint8_t rankingType) const;

private:
    records::FirstIndex<int> kindsByRankingType_;
};
