/*
 * Finds an achievement in two steps, first by type entry, then by id among its details.
 */
#include "game/data/RmsAchieveData.h"

#include "game/data/DataLookup.h"

const RmsAchieveDetailInfo* RmsAchieveData::getRmsAchieveByTypeAndId(int16_t achieveType, int achieveId) const {
    for (const RmsAchieveTypeInfo& type : types) {
        if (type.achieveType != achieveType) continue;
        // A miss here goes on to the next entry, since several entries may share an achieveType.
        if (const RmsAchieveDetailInfo* found = records::firstMatch(
                type.details, [achieveId](const RmsAchieveDetailInfo& d) { return d.achieveId == achieveId; }))
            return found;
    }
    return nullptr;
}
