/*
 * Searches the fourth property list alone; the other three play no part here.
 */
#include "game/data/RmsPropData.h"

#include "game/data/DataLookup.h"

const RmsPropInfo* RmsPropData::getRmsPropInfoById(int16_t propId) const {
    return props4ByPropId_.find(props4, propId, [](const RmsPropInfo& p) { return p.propId; });
}
