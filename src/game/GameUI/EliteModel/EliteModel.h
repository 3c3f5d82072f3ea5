#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The elite tower.
class EliteModel : public LazyTabWindow {
public:
    EliteModel() : LazyTabWindow("EliteModel") {}
    bool init() override;
};
