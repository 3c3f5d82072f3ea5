/*
 * Finds a technology by scanning sciences for its kjId.
 */
#include "game/data/ScienceData.h"

#include "game/data/DataLookup.h"

const ScienceInfo* ScienceData::getScienceInfoByKjId(int16_t kjId) const {
    return records::firstMatch(sciences, [kjId](const ScienceInfo& s) { return s.kjId == kjId; });
}
