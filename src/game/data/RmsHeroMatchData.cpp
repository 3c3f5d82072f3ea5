/*
 * Finds a hero's karma record by general id through the index, then one of its matches by
 * perfectId with a scan of that hero's matches.
 */
#include "game/data/RmsHeroMatchData.h"

#include "game/data/DataLookup.h"

const RmsMatchHeroInfo* RmsHeroMatchInfo::getMatchInfoByPerfectId(int perfectId) const {
    return records::firstMatch(matches, [perfectId](const RmsMatchHeroInfo& m) { return m.perfectId == perfectId; });
}

const RmsHeroMatchInfo* RmsHeroMatchData::getHeroMatchInfoByGeneralId(int generalId) const {
    return heroesByGeneralId_.find(heroes, generalId, [](const RmsHeroMatchInfo& h) { return h.generalId; });
}
