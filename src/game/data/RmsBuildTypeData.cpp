#include "game/data/RmsBuildTypeData.h"

#include "game/data/DataLookup.h"

const RmsBuildTypeInfo* RmsBuildTypeData::getRmsBuildTypeInfoById(int16_t typeId) const {
    return records::firstMatch(types, [typeId](const RmsBuildTypeInfo& t) { return t.typeId == typeId; });
}
