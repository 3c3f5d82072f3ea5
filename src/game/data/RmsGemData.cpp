/*
 * Finds a gem by shop id, then follows that same id to its market item and the item's quality to a
 * colour.
 */
#include "game/data/RmsGemData.h"

#include "game/data/ColorData.h"
#include "game/data/DataLookup.h"
#include "game/data/RmsMarketItemData.h"

const RmsMarketItemInfo* RmsGemInfo::marketItem() const {
    return RmsMarketItemData::instance()->getRmsMarketItemInfo(shopId);
}

const ColorInfo* RmsGemInfo::color() const {
    const RmsMarketItemInfo* item = marketItem();
    // quality is signed; the cast turns a negative value into a large id, -1 into 255, before the
    // colour lookup.
    return item ? ColorData::instance()->getRmsColorInfoById(static_cast<uint8_t>(item->quality)) : nullptr;
}

const RmsGemInfo* RmsGemData::getGemInfoByShopid(int32_t shopId) const {
    return gemsByShopId_.find(gems, shopId, [](const RmsGemInfo& g) { return g.shopId; });
}
