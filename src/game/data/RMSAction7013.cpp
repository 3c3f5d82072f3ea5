/*
 * Finds a general by generalId, handing the current list to the index.
 */
#include "game/data/RMSAction7013.h"

#include "game/data/DataLookup.h"

const GenarlInfo* RMSAction7013::getRmsGenarlInfoById(int32_t generalId) const {
    return generalsByGeneralId_.find(generals, generalId, [](const GenarlInfo& g) { return g.generalId; });
}
