#include "game/data/PotData.h"

#include <algorithm>

#include "game/data/ColorData.h"
#include "game/data/EquipData.h"
#include "game/data/RmsMarketItemData.h"

namespace {

const RmsMarketItemInfo* catalogueItem(int32_t itemId) {
    return RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
}

int32_t qualityColor(const RmsMarketItemInfo* item) {
    const ColorInfo* color =
        item ? ColorData::instance()->getRmsColorInfoById(static_cast<uint8_t>(item->quality)) : nullptr;
    return color ? color->rgb : 0;
}

int typeOf(const RmsMarketItemInfo* item) {
    return item ? item->type : 0;
}
int qualityOf(const RmsMarketItemInfo* item) {
    return item ? item->quality : 0;
}

}  // namespace

const RmsMarketItemInfo* EquipInPotInfo::item() const {
    return catalogueItem(itemId);
}

void EquipInPotInfo::getOtherInfos() {
    const RmsMarketItemInfo* entry = item();
    equipByte = entry ? EquipData::instance()->getEquipInfoFoEquipID(entry->linkedId).byte2 : 0;
    color = qualityColor(entry);
}

bool EquipInPotInfo::cmp(const EquipInPotInfo* a, const EquipInPotInfo* b) {
    const RmsMarketItemInfo* ia = a ? a->item() : nullptr;
    const RmsMarketItemInfo* ib = b ? b->item() : nullptr;
    if (typeOf(ia) != typeOf(ib)) return typeOf(ia) < typeOf(ib);
    return qualityOf(ia) > qualityOf(ib);
}

const RmsMarketItemInfo* ItemInPotInfo::item() const {
    return catalogueItem(itemId);
}

void ItemInPotInfo::getOtherInfos() {
    color = qualityColor(item());
}

bool ItemInPotInfo::cmp(const ItemInPotInfo* a, const ItemInPotInfo* b) {
    const int ga = a ? a->sortGroup : 0;
    const int gb = b ? b->sortGroup : 0;
    if (ga != gb) return ga < gb;
    return qualityOf(a ? a->item() : nullptr) > qualityOf(b ? b->item() : nullptr);
}

void PotData::clearAllEquipPieces() {
    auto piece = [](const std::unique_ptr<EquipInPotInfo>& e) {
        return typeOf(e->item()) == kEquipPieceType;
    };
    auto firstRemoved =
        std::stable_partition(equips.begin(), equips.end(), [&](const auto& e) { return !piece(e); });
    for (auto it = firstRemoved; it != equips.end(); ++it) removedPieces_.push_back(std::move(*it));
    equips.erase(firstRemoved, equips.end());
}

EquipInPotInfo* PotData::getEquipById(int id) const {
    if (equips.empty()) return nullptr;
    if (id == 0) return equips.front().get();
    for (const auto& e : equips)
        if (e->itemId == id) return e.get();
    return nullptr;
}
