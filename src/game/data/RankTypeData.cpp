/*
 * Finds a ranking kind by rankingType through the index kept beside the list.
 */
#include "game/data/RankTypeData.h"

#include "game/data/DataLookup.h"

const RankTypeInfo* RankTypeData::getRankTypeInfoByRankingType(uint8_t rankingType) const {
    return kindsByRankingType_.find(kinds, rankingType, [](const RankTypeInfo& k) { return k.rankingType; });
}
