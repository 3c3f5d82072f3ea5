/*
 * Finds the hero on a pot of one side; pots compare as unsigned bytes, so a stored -1 matches 255.
 */
#include "game/data/ForceEmbattleData.h"

#include "game/data/DataLookup.h"

const ForceEmbattleInfo* ForceEmbattleData::getForceEmbattleInfoByPotId(bool ourSide, uint8_t pot) const {
    return records::firstMatch(ourSide ? ours : enemies, [pot](const ForceEmbattleInfo& info) {
        return static_cast<uint8_t>(info.pot) == pot;
    });
}
