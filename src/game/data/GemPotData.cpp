/*
 * Joins stored gems to the gem table by the low 16 bits of the shop id: 65541 (0x10005) looks up
 * key 5.
 */
#include "game/data/GemPotData.h"

#include "game/data/RmsGemData.h"

const RmsGemInfo* gemOfShopId(int32_t shopId) {
    return RmsGemData::instance()->getGemInfoByShopid(static_cast<uint16_t>(shopId & 0xFFFF));
}

const RmsGemInfo* GemInfo::gem() const {
    return gemOfShopId(shopId);
}
