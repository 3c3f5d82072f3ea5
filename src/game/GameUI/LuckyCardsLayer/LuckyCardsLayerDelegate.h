#pragma once

// The owner of a lucky-cards grid: it hears each touched card, asks the
// server what it hides and turns it; it hears once when all nine are up.
class LuckyCardsLayerDelegate {
public:
    virtual ~LuckyCardsLayerDelegate() = default;
    virtual void LuckyCardsLayerClickGrid(unsigned index) = 0;
    virtual void LuckyCardsLayerAllGridsDisplayed() {}
};
