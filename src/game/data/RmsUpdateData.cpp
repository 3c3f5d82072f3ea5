/*
 * Searches the version list for a table's entry, and lets CCZipHelper ask through it whether a
 * table is zipped. The constructor installs that query.
 */
#include "game/data/RmsUpdateData.h"

#include "framework/CCZipHelper.h"

RmsUpdateData::RmsUpdateData() {
    CCZipHelper::setZippedQuery([](int tableId) {
        const RmsUpdateInfo* info = instance()->getRmsUpdateInfoByType(static_cast<int16_t>(tableId));
        // A table without an entry counts as not zipped.
        return info && info->zipFlag == 1;
    });
}

RmsUpdateInfo* RmsUpdateData::getRmsUpdateInfoByType(int16_t tableId) {
    for (RmsUpdateInfo& info : entries) {
        if (info.tableId == tableId) return &info;
    }
    return nullptr;
}

const RmsUpdateInfo* RmsUpdateData::getRmsUpdateInfoByType(int16_t tableId) const {
    // The cast just reuses the overload above, which does not modify entries.
    return const_cast<RmsUpdateData*>(this)->getRmsUpdateInfoByType(tableId);
}
