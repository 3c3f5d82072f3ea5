/*
 * Finds a city screen model by id; hidden models are not filtered out.
 */
#include "game/data/RmsScreenModelData.h"

#include "game/data/DataLookup.h"

const RmsScreenModelInfo* RmsScreenModelData::getRmsScreenModelInfoById(uint8_t id) const {
    return modelsById_.find(models, id, [](const RmsScreenModelInfo& m) { return m.id; });
}
