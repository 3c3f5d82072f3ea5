/*
 * Searches the full grade list, not type1Grades; where ranges of one type overlap, the earlier
 * grade wins.
 */
#include "game/data/ActiveWeekData.h"

#include "game/data/DataLookup.h"

const RmsActiveWeekModelInfo* ActiveWeekData::getRmsActiveWeekModelByRanking(int rank, int type) const {
    return records::firstMatch(grades, [=](const RmsActiveWeekModelInfo& g) {
        return g.minRank <= rank && rank <= g.maxRank && g.type == type;
    });
}
