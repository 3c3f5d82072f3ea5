/*
 * Resolves storage records against the item catalogue and uses the result for ordering, colouring
 * and filtering. Each catalogue lookup happens at the moment of the call, and the small helpers
 * turn a missing entry into zeros. The list sorts and the static cmp functions share equipKey,
 * itemKey and keyBefore, which keeps the two ways of comparing in step. getOtherInfos writes its
 * results into the record, so they stay unchanged until it is called again.
 */
#include "game/data/PotData.h"

#include <algorithm>

#include "game/data/ColorData.h"
#include "game/data/DataLookup.h"
#include "game/data/EquipData.h"
#include "game/data/RmsMarketItemData.h"

namespace {

const RmsMarketItemInfo* catalogueItem(int32_t itemId) {
    return RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
}

// The quality is narrowed to uint8_t for the lookup. The result 0 covers both a missing item and a
// missing colour.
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

// The sort keys of the two lists: what their comparisons read from a record
// and its catalogue entry.
struct SortKey {
    int first = 0;    // equipment: catalogue type; items: sortGroup
    int quality = 0;  // catalogue quality
};

const RmsMarketItemInfo* itemOf(const EquipInPotInfo* e) {
    return e ? e->item() : nullptr;
}
const RmsMarketItemInfo* itemOf(const ItemInPotInfo* i) {
    return i ? i->item() : nullptr;
}

SortKey equipKey(const EquipInPotInfo* e) {
    const RmsMarketItemInfo* item = itemOf(e);
    return {typeOf(item), qualityOf(item)};
}
SortKey itemKey(const ItemInPotInfo* i) {
    return {i ? i->sortGroup : 0, qualityOf(itemOf(i))};
}

// Both lists: ascending first key, then descending quality.
bool keyBefore(const SortKey& a, const SortKey& b) {
    // Type 1 with quality 2 goes before type 2 with quality 5; within type 2, quality 5 goes
    // before quality 3. Equal keys give false both ways, which sorting requires.
    if (a.first != b.first) return a.first < b.first;
    return a.quality > b.quality;
}

}  // namespace

const RmsMarketItemInfo* EquipInPotInfo::item() const {
    return catalogueItem(itemId);
}

void EquipInPotInfo::getOtherInfos() {
    const RmsMarketItemInfo* entry = item();
    // linkedId comes from the catalogue entry, so without one the byte is reset to 0 instead of
    // keeping an earlier value.
    equipByte = entry ? EquipData::instance()->getEquipInfoFoEquipID(entry->linkedId).byte2 : 0;
    color = qualityColor(entry);
}

bool EquipInPotInfo::cmp(const EquipInPotInfo* a, const EquipInPotInfo* b) {
    return keyBefore(equipKey(a), equipKey(b));
}

const RmsMarketItemInfo* ItemInPotInfo::item() const {
    return catalogueItem(itemId);
}

void ItemInPotInfo::getOtherInfos() {
    color = qualityColor(item());
}

bool ItemInPotInfo::cmp(const ItemInPotInfo* a, const ItemInPotInfo* b) {
    return keyBefore(itemKey(a), itemKey(b));
}

void PotData::sortEquips() {
    records::sortByKey(
        equips, [](const auto& e) { return equipKey(e.get()); }, keyBefore);
}

void PotData::sortItems() {
    records::sortByKey(
        items, [](const auto& i) { return itemKey(i.get()); }, keyBefore);
}

void PotData::clearAllEquipPieces() {
    auto piece = [](const std::unique_ptr<EquipInPotInfo>& e) {
        return typeOf(e->item()) == kEquipPieceType;
    };
    auto firstRemoved =
        std::stable_partition(equips.begin(), equips.end(), [&](const auto& e) { return !piece(e); });
    // The pieces must be moved out before the erase below, which would otherwise destroy them and
    // leave outside pointers dangling.
    for (auto it = firstRemoved; it != equips.end(); ++it) removedPieces_.push_back(std::move(*it));
    equips.erase(firstRemoved, equips.end());
}

EquipInPotInfo* PotData::getEquipById(int id) const {
    // This test has to come first, because front() on an empty vector is undefined.
    if (equips.empty()) return nullptr;
    if (id == 0) return equips.front().get();
    for (const auto& e : equips)
        if (e->itemId == id) return e.get();
    return nullptr;
}
