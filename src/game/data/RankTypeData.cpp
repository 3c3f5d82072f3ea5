#include "game/data/RankTypeData.h"

#include "game/data/DataLookup.h"

const RankTypeInfo* RankTypeData::getRankTypeInfoByRankingType(uint8_t rankingType) const {
    return records::firstMatch(kinds, [rankingType](const RankTypeInfo& k) { return k.rankingType == rankingType; });
}
