/*
 * Joins gem store entries to the gem, market item and colour tables anew at each call, so the
 * records hold only ids.
 */
#include "game/data/GemStoreData.h"

#include "game/data/ColorData.h"
#include "game/data/DataLookup.h"
#include "game/data/GemPotData.h"
#include "game/data/RmsMarketItemData.h"

const RmsGemInfo* GemStoreInfo::gem() const {
    return gemOfShopId(shopId);
}

const RmsMarketItemInfo* GemStoreExchangeInfo::item() const {
    return RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
}

// Works in two steps, the item first and then the colour of its quality, of which the cast keeps
// the low 8 bits.
const ColorInfo* GemStoreExchangeInfo::colorInfo() const {
    const RmsMarketItemInfo* entry = item();
    return entry ? ColorData::instance()->getRmsColorInfoById(static_cast<uint8_t>(entry->quality)) : nullptr;
}

// The key is the market item id of an exchange, not the shopId used in gems.
const GemStoreExchangeInfo* GemStoreData::getExchangeInfoByShopId(int32_t itemId) const {
    return records::firstMatch(exchanges,
                               [itemId](const GemStoreExchangeInfo& e) { return e.itemId == itemId; });
}
