/*
 * Scans the chapter's stages for a buduiId and gives the first match or null.
 */
#include "game/data/ForceData.h"

#include "game/data/DataLookup.h"

const ForceInfo* ForceData::getForceInfoByBuduiId(int16_t buduiId) const {
    return records::firstMatch(stages, [buduiId](const ForceInfo& s) { return s.buduiId == buduiId; });
}
