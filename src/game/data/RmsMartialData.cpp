/*
 * Finds the record of a player level by its exact level number through the index.
 */
#include "game/data/RmsMartialData.h"

#include "game/data/DataLookup.h"

const RmsMartialInfo* RmsMartialData::getRmsMartialInfoByLevel(const int16_t& level) const {
    return levelsByLevel_.find(levels, level, [](const RmsMartialInfo& m) { return m.level; });
}
