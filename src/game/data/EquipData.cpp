/*
 * Finds equipment pieces by id, type or storage id. The id lookup goes through the equipsById_
 * index and gives a pointer, while the other lookups return copies. A miss in those yields a
 * default record, whose id is 0.
 */
#include "game/data/EquipData.h"

#include "game/data/DataLookup.h"

namespace {

template <class Pred>
EquipInfo copyOfFirst(const std::vector<EquipInfo>& equips, Pred pred) {
    const EquipInfo* found = records::firstMatch(equips, pred);
    return found ? *found : EquipInfo{};
}

}  // namespace

const EquipInfo* EquipData::getEquipInfoFoShopId(int id) const {
    return equipsById_.find(equips, id, [](const EquipInfo& e) { return e.id; });
}

EquipInfo EquipData::getEquipInfoFoEquipID(int id) const {
    const EquipInfo* found = getEquipInfoFoShopId(id);
    return found ? *found : EquipInfo{};
}

// Compares as unsigned bytes, so a stored equipType of -1 matches an argument of 255. With several
// pieces of one type, the first in equips wins.
EquipInfo EquipData::getEquipInfoFoEquipType(uint8_t equipType) const {
    return copyOfFirst(equips, [equipType](const EquipInfo& e) { return static_cast<uint8_t>(e.equipType) == equipType; });
}

EquipInfo EquipData::getEquipInfoFoStorageId(const std::string& storageId) const {
    return copyOfFirst(equips, [&storageId](const EquipInfo& e) { return e.storageId == storageId; });
}

// Leaves the rest of target as it was, among them text3, text4, text5 and storageId.
void EquipData::copyRmsEquipInfo(EquipInfo& target, const EquipInfo& source) {
    target.id = source.id;
    target.equipType = source.equipType;
    target.byte2 = source.byte2;
    target.text1 = source.text1;
    target.byte3 = source.byte3;
    target.short1 = source.short1;
    target.text2 = source.text2;
    target.short2 = source.short2;
    target.byte4 = source.byte4;
}
