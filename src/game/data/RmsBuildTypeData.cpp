/*
 * Finds a building type by typeId, handing the current list to the index.
 */
#include "game/data/RmsBuildTypeData.h"

#include "game/data/DataLookup.h"

const RmsBuildTypeInfo* RmsBuildTypeData::getRmsBuildTypeInfoById(int16_t typeId) const {
    return typesByTypeId_.find(types, typeId, [](const RmsBuildTypeInfo& t) { return t.typeId; });
}
