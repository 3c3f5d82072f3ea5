/*
 * Holds the unlock cards and finds one by id; the pointer returned aims into cards.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/CardInfo.h"

// Hero unlock cards.
class CardData : public DataSingleton<CardData> {
public:
    std::vector<CardInfo> cards;

    const CardInfo* getCardInfo(int16_t cardId) const;
};
