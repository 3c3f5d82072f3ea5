/*
 * Looks up an adventure map by type id through an index, then a grid inside that map by a scan of
 * its grids.
 */
#include "game/data/RmsGoOrdealData.h"

#include "game/data/DataLookup.h"

const RmsGoOrdealInfo* RmsGoOrdealMapInfo::getOrdealInfoByGridID(int gridId) const {
    return records::firstMatch(grids, [gridId](const RmsGoOrdealInfo& g) { return g.gridId == gridId; });
}

const RmsGoOrdealMapInfo* RmsGoOrdealData::getOrdealMapInfoByMapTypeID(int mapTypeId) const {
    return mapsByMapTypeId_.find(maps, mapTypeId, [](const RmsGoOrdealMapInfo& m) { return m.mapTypeId; });
}
