/*
 * Searches the items of a single recruit mode for the given itemType.
 */
#include "game/data/RecruitData.h"

#include "game/data/DataLookup.h"

const RecruitItemInfo* RecruitInfo::getRecruitItemInfoByItemType(uint8_t itemType) const {
    return records::firstMatch(items, [itemType](const RecruitItemInfo& i) { return i.itemType == itemType; });
}
