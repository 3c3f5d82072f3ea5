#include "game/data/RmsUpdateData.h"

RmsUpdateInfo* RmsUpdateData::getRmsUpdateInfoByType(int16_t tableId) {
    for (RmsUpdateInfo& info : entries) {
        if (info.tableId == tableId) return &info;
    }
    return nullptr;
}

const RmsUpdateInfo* RmsUpdateData::getRmsUpdateInfoByType(int16_t tableId) const {
    return const_cast<RmsUpdateData*>(this)->getRmsUpdateInfoByType(tableId);
}
