/*
 * Finds one general in a battle side's list by general id, optionally narrowed to one owner.
 */
#include "game/data/BattleStruct.h"

#include "game/data/DataLookup.h"

const GenarlInfo* BattleStruct::getBattleGenarlInfoById(int32_t generalId, int32_t ownerId) const {
    return records::firstMatch(generals, [=](const GenarlInfo& g) {
        // With ownerId 0 the owner test is short-circuited: (5, 0) accepts general 5 of whichever
        // owner comes first, (5, 9) only the one owned by 9.
        return g.generalId == generalId && (ownerId == 0 || g.ownerId == ownerId);
    });
}
