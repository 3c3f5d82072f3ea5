#include "game/data/RmsMarketItemData.h"

#include "game/data/DataLookup.h"

const RmsMarketItemInfo* RmsMarketItemData::getRmsMarketItemInfo(int id) const {
    return records::firstMatch(items, [id](const RmsMarketItemInfo& i) { return i.id == id; });
}

const RmsMarketItemInfo* RmsMarketItemData::getRmsMarketItemInfoByItemID(int linkedId, bool cardsOnly) const {
    return records::firstMatch(items, [=](const RmsMarketItemInfo& i) {
        return i.linkedId == linkedId && (!cardsOnly || i.type == 1001);
    });
}

const RmsGiftInfo* RmsMarketItemData::getRmsGiftInfoByGiftId(int giftId) const {
    return records::firstMatch(gifts, [giftId](const RmsGiftInfo& g) { return g.giftId == giftId; });
}
