#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Storage: items, heroes, equipment, gems and manuals.
class PotModel : public LazyTabWindow {
public:
    PotModel() : LazyTabWindow("PotModel") {}
    bool init() override;
    // The tabs of the full window (a tab whose module is hidden is dropped).
    void loadPotModel();
};
