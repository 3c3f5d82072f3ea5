/*
 * Finds the grade whose scoreType equals the given one exactly, not the nearest.
 */
#include "game/data/RmsSwordData.h"

#include "game/data/DataLookup.h"

const RmsSwordInfo* RmsSwordData::getInfoByFightingScoreType(uint8_t scoreType) const {
    return gradesByScoreType_.find(grades, scoreType, [](const RmsSwordInfo& g) { return g.scoreType; });
}
