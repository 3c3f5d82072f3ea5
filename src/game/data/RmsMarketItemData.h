#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

// One entry of the item and goods catalogue.
struct RmsMarketItemInfo {
    int32_t id = 0;  // item id, the key of every item lookup
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t type = 0;  // item kind: 1001 a martial-art manual, 1002 a fragment, 201 equipment, 202 an equipment piece, 114 a soul
    std::string name;
    std::string icon;  // picture base name of the icon
    std::string text3;
    int8_t currencyType = 0;  // 1 shows the currency picture "9102", other values "9101"
    int32_t price = 0;
    int16_t short3 = 0;
    std::string description;
    int32_t linkedId = 0;  // equipment id of equipment goods, manual id (7029) of manuals
    int32_t int2 = 0;
    int16_t short4 = 0;
    std::string text4;
    int8_t quality = 0;  // colour id (ColorData)
    int16_t short5 = 0;
    int32_t int3 = 0;
    int32_t count = 0;  // only the sign-in reward list fills it
    std::string text5;  // no table fills it
};

struct RmsItemInGiftInfo {
    int16_t short1 = 0;
    int32_t itemId = 0;
    int32_t count = 0;
    int8_t byte1 = 0;
};

struct RmsGiftInfo {
    int32_t giftId = 0;
    std::vector<RmsItemInGiftInfo> contents;
};

// Item and goods catalogue with the gift packs.
class RmsMarketItemData : public DataSingleton<RmsMarketItemData> {
public:
    std::vector<RmsMarketItemInfo> items;
    std::vector<RmsGiftInfo> gifts;

    const RmsMarketItemInfo* getRmsMarketItemInfo(int id) const;
    // The first item standing for linkedId; with cardsOnly only manuals (type 1001).
    const RmsMarketItemInfo* getRmsMarketItemInfoByItemID(int linkedId, bool cardsOnly) const;
    const RmsGiftInfo* getRmsGiftInfoByGiftId(int giftId) const;
    // Indexes the records as they stand (the table parser calls it; lookups
    // index on their own when the records changed).
    void buildIndexes() const;

private:
    records::FirstIndex<int> byId_;
    records::FirstIndex<int> byLinkedId_;
    records::FirstIndex<int> cardByLinkedId_;
    records::FirstIndex<int> giftById_;
};
