/*
 * Looks up a formation text record by id and hands back a copy.
 */
#include "game/data/RmsEmbattleData.h"

#include "game/data/DataLookup.h"

RmsEmbattleInfo RmsEmbattleData::getRmsEmbattleInfoById(int16_t id) const {
    const RmsEmbattleInfo* found =
        entriesById_.find(entries, id, [](const RmsEmbattleInfo& e) { return e.id; });
    // A miss yields id 0, so for a non-zero id the caller can tell it by comparing ids.
    return found ? *found : RmsEmbattleInfo{};
}
