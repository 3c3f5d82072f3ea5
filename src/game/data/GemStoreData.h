#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct ColorInfo;
struct RmsGemInfo;
struct RmsMarketItemInfo;

struct GemStoreInfo {
    int32_t shopId = 0;  // low 16 bits: the gem table key
    int32_t int1 = 0;
    int32_t int2 = 0;

    const RmsGemInfo* gem() const;
};

struct GemStoreExchangeInfo {
    int32_t itemId = 0;  // market item id
    int32_t int1 = 0;

    // The catalogue entry and the colour of its quality, as the tables are
    // now; both null when the item is missing.
    const RmsMarketItemInfo* item() const;
    const ColorInfo* colorInfo() const;
};

// The gem store (reply 5005).
class GemStoreData : public DataSingleton<GemStoreData> {
public:
    std::vector<GemStoreInfo> gems;
    std::vector<GemStoreExchangeInfo> exchanges;

    const GemStoreExchangeInfo* getExchangeInfoByShopId(int32_t itemId) const;
};
