#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Strengthening equipment and mounting gems.
class EquipModel : public LazyTabWindow {
public:
    EquipModel() : LazyTabWindow("EquipModel") {}
    bool init() override;
};
