#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"
#include "game/data/EquipInfo.h"

// Equipment catalogue.
class EquipData : public DataSingleton<EquipData> {
public:
    int16_t count = 0;
    std::vector<EquipInfo> equips;

    // The piece whose id is a market item's linkedId, else null.
    const EquipInfo* getEquipInfoFoShopId(int id) const;
    // Copies of the first matching piece; an empty record when none matches.
    EquipInfo getEquipInfoFoEquipID(int id) const;
    EquipInfo getEquipInfoFoEquipType(uint8_t equipType) const;
    EquipInfo getEquipInfoFoStorageId(const std::string& storageId) const;
    // Copies the catalogue members id, equipType, byte2, text1, byte3, short1,
    // text2, short2 and byte4.
    static void copyRmsEquipInfo(EquipInfo& target, const EquipInfo& source);

private:
    records::FirstIndex<int> equipsById_;
};
