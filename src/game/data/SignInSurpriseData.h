#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/RmsMarketItemData.h"

// A sign-in surprise's contents; the surprise popup fills it from reply 1750.
class SignInSurpriseData : public DataSingleton<SignInSurpriseData> {
public:
    int32_t surpriseId = 0;  // the showcase item
    int32_t readyAt = 0;  // device moment at which the surprise opens
    std::string text1;    // description
    int8_t byte1 = 0;     // non-zero: ready to be received
    std::vector<RmsMarketItemInfo> goods;  // id and count filled
    int32_t askedId = 0;  // the surprise id the contents were asked for
};
