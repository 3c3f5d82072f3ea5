#include "game/data/RmsSignInItemData.h"

#include "game/data/DataLookup.h"

const RmsMarketItemInfo* RmsSignInItemData::getRmsSignInItemInfo(int id) const {
    return records::firstMatch(items, [id](const RmsMarketItemInfo& i) { return i.id == id; });
}
