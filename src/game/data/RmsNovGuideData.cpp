/*
 * Finds a tutorial guide by its 16-bit id through an index keyed by int.
 */
#include "game/data/RmsNovGuideData.h"

#include "game/data/DataLookup.h"

const RmsNovGuideInfo* RmsNovGuideData::getRmsRmsNovGuideInfoById(int16_t guideId) const {
    return guidesByGuideId_.find(guides, guideId, [](const RmsNovGuideInfo& g) { return g.guideId; });
}
