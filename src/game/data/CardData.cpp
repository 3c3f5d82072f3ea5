/*
 * Finds the first unlock card with the given id, or null.
 */
#include "game/data/CardData.h"

#include "game/data/DataLookup.h"

const CardInfo* CardData::getCardInfo(int16_t cardId) const {
    return records::firstMatch(cards, [cardId](const CardInfo& c) { return c.cardId == cardId; });
}
