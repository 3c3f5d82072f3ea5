#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct RmsMarketItemInfo;

// An equipment piece in storage.
struct EquipInPotInfo {
    std::string storageId;
    int32_t itemId = 0;  // market item id
    int32_t count = 0;
    int16_t short1 = 0;
    std::string text1;
    std::string text2;
    int8_t byte1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    // Filled after reading (getOtherInfos).
    int8_t equipByte = 0;  // byte2 of the linked equipment definition
    int32_t color = 0;     // rgb of the catalogue quality colour

    // The catalogue entry of itemId as the catalogue is now, or null.
    const RmsMarketItemInfo* item() const;
    void getOtherInfos();
    // Ascending catalogue type, then descending quality; a missing catalogue
    // entry counts as type 0 and quality 0.
    static bool cmp(const EquipInPotInfo* a, const EquipInPotInfo* b);
};

// An item in storage.
struct ItemInPotInfo {
    std::string storageId;
    int32_t itemId = 0;
    int32_t count = 0;
    int16_t short1 = 0;
    int16_t sortGroup = 0;
    int32_t color = 0;  // filled after reading

    const RmsMarketItemInfo* item() const;
    void getOtherInfos();
    // Ascending sortGroup, then descending quality (missing entry: quality 0).
    static bool cmp(const ItemInPotInfo* a, const ItemInPotInfo* b);
};

// Storage of equipment and items (reply 1010). Owns its records.
class PotData : public DataSingleton<PotData> {
public:
    int16_t short1 = 0;
    int32_t int1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    std::vector<std::unique_ptr<EquipInPotInfo>> equips;
    std::vector<std::unique_ptr<ItemInPotInfo>> items;

    // Sort equips with EquipInPotInfo::cmp and items with ItemInPotInfo::cmp,
    // looking each record's catalogue entry up once.
    void sortEquips();
    void sortItems();

    // Takes the equipment pieces (catalogue type 202) out of equips, keeping
    // the order of the rest. The removed records stay alive until the holder
    // goes, so pointers a screen took before stay valid.
    void clearAllEquipPieces();
    // The first piece with that itemId; 0 answers the first piece; else null.
    EquipInPotInfo* getEquipById(int id) const;

    static constexpr int16_t kEquipPieceType = 202;

private:
    std::vector<std::unique_ptr<EquipInPotInfo>> removedPieces_;
};
