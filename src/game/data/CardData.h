#pragma once
#include <cstdint>
#include <vector>

#include "game/data/CardInfo.h"
#include "game/data/DataSingleton.h"

// Hero unlock cards.
class CardData : public DataSingleton<CardData> {
public:
    std::vector<CardInfo> cards;

    const CardInfo* getCardInfo(int16_t cardId) const;
};
