#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"
#include "game/data/RmsPropData.h"

struct RmsVipDescInfo {
    int16_t vipLevel = 0;
    std::string text1;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::deque<RmsPropInfo> gifts;  // item entries: propId, int2, int1, byte1
};

struct RmsMonthCardInfo {
    int32_t cardId = 0;
    std::string text1;
    int32_t price = 0;  // the amount passed to the store payment
    int32_t int2 = 0;
    std::string text2;
    uint8_t state = 0;  // filled only by the VIP state reply
};

struct RmsVipMallInfo {
    int32_t shopId = 0;
    std::string text1;
    uint8_t byte1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text2;
    int32_t price = 0;  // the amount passed to the store payment
    std::string text3;
    uint8_t rechargeType = 0;  // an int8 on the wire
    int8_t byte3 = 0;
};

// VIP levels with their gifts, month cards and top-up packages.
class RmsVipDescData : public DataSingleton<RmsVipDescData> {
public:
    std::string text1;
    int32_t int1 = 0;
    std::deque<RmsVipDescInfo> descs;
    std::deque<RmsPropInfo> props;
    std::deque<RmsMonthCardInfo> monthCards;
    std::deque<RmsVipMallInfo> mall;

    // Walks the month cards only; takes the full 32-bit card id.
    const RmsMonthCardInfo* getRmsMonthCardInfo(int32_t cardId) const;
    const RmsVipMallInfo* getVipMallInfoByShopIdAndRechargeType(int shopId, uint8_t rechargeType) const;

private:
    records::FirstIndex<int> monthCardsByCardId_;
};
