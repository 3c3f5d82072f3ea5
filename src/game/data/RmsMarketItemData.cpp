/*
 * Answers item and gift lookups from four indexes over two vectors: items by id, by linked id and
 * by linked id among cards, and gifts by gift id.
 */
#include "game/data/RmsMarketItemData.h"

namespace {

int idOf(const RmsMarketItemInfo& i) {
    return i.id;
}
int linkedIdOf(const RmsMarketItemInfo& i) {
    return i.linkedId;
}
bool isCard(const RmsMarketItemInfo& i) {
    return i.type == 1001;
}
int giftIdOf(const RmsGiftInfo& g) {
    return g.giftId;
}

}  // namespace

const RmsMarketItemInfo* RmsMarketItemData::getRmsMarketItemInfo(int id) const {
    return byId_.find(items, id, idOf);
}

const RmsMarketItemInfo* RmsMarketItemData::getRmsMarketItemInfoByItemID(int linkedId, bool cardsOnly) const {
    // With a type 201 item ahead of a type 1001 item under the same linkedId, cardsOnly gives the
    // second and the plain lookup the first.
    return cardsOnly ? cardByLinkedId_.find(items, linkedId, linkedIdOf, isCard)
                     : byLinkedId_.find(items, linkedId, linkedIdOf);
}

const RmsGiftInfo* RmsMarketItemData::getRmsGiftInfoByGiftId(int giftId) const {
    return giftById_.find(gifts, giftId, giftIdOf);
}

// Key function and filter must be the same here as in the matching lookup, or the prebuilt index
// would answer by another key.
void RmsMarketItemData::buildIndexes() const {
    byId_.build(items, idOf);
    byLinkedId_.build(items, linkedIdOf);
    cardByLinkedId_.build(items, linkedIdOf, isCard);
    giftById_.build(gifts, giftIdOf);
}
