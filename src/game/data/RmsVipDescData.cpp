/*
 * Finds month cards by id through an index, and top-up packages by a scan on two fields.
 */
#include "game/data/RmsVipDescData.h"

#include "game/data/DataLookup.h"

const RmsMonthCardInfo* RmsVipDescData::getRmsMonthCardInfo(int32_t cardId) const {
    return monthCardsByCardId_.find(monthCards, cardId, [](const RmsMonthCardInfo& c) { return c.cardId; });
}

const RmsVipMallInfo* RmsVipDescData::getVipMallInfoByShopIdAndRechargeType(int shopId, uint8_t rechargeType) const {
    return records::firstMatch(mall, [=](const RmsVipMallInfo& m) {
        // A package with the right shopId under another rechargeType is passed over.
        return m.shopId == shopId && m.rechargeType == rechargeType;
    });
}
