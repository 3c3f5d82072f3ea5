/*
 * Keeps the general list beside an index on generalId. Treat a returned pointer as valid only
 * while the list stays unchanged.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"
#include "game/data/GenarlInfo.h"

// General catalogue.
class RMSAction7013 : public DataSingleton<RMSAction7013> {
public:
    std::vector<GenarlInfo> generals;

    // Takes the full 32-bit definition id.
    const GenarlInfo* getRmsGenarlInfoById(int32_t generalId) const;

private:
    records::FirstIndex<int> generalsByGeneralId_;
};
