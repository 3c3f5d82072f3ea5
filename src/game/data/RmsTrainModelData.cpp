/*
 * Finds a training mode and hands it out by value, so the result stays usable after modes changes.
 */
#include "game/data/RmsTrainModelData.h"

#include "game/data/DataLookup.h"

RmsTrainModelInfo RmsTrainModelData::getRmsTrainModelInfoById(int16_t modeId) const {
    const RmsTrainModelInfo* found =
        modesByModeId_.find(modes, modeId, [](const RmsTrainModelInfo& m) { return m.modeId; });
    // The empty record has modeId 0, which tells a miss from a hit for any other id.
    return found ? *found : RmsTrainModelInfo{};
}
