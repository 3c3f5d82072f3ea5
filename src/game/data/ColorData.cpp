/*
 * Finds a colour by id through the index, null when absent.
 */
#include "game/data/ColorData.h"

#include "game/data/DataLookup.h"

const ColorInfo* ColorData::getRmsColorInfoById(uint8_t id) const {
    return colorsById_.find(colors, id, [](const ColorInfo& c) { return c.id; });
}
