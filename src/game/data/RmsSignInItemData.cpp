/*
 * Finds a sign-in reward by item id in its own list, not in the market catalogue.
 */
#include "game/data/RmsSignInItemData.h"

#include "game/data/DataLookup.h"

const RmsMarketItemInfo* RmsSignInItemData::getRmsSignInItemInfo(int id) const {
    return itemsById_.find(items, id, [](const RmsMarketItemInfo& i) { return i.id; });
}
