/*
 * Finds a title by desId, handing the current deque to the index.
 */
#include "game/data/RmsDesData.h"

#include "game/data/DataLookup.h"

const RmsDesInfo* RmsDesData::getRmsDesInfoById(int16_t desId) const {
    return titlesByDesId_.find(titles, desId, [](const RmsDesInfo& d) { return d.desId; });
}
