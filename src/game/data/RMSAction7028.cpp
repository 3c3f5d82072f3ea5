/*
 * Looks a soldier up by soldierId, handing the current list to the index.
 */
#include "game/data/RMSAction7028.h"

#include "game/data/DataLookup.h"

const SoldierInfo* RMSAction7028::getRmsSoldierInfoById(int16_t soldierId) const {
    return soldiersBySoldierId_.find(soldiers, soldierId, [](const SoldierInfo& s) { return s.soldierId; });
}
