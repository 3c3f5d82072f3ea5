#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The spirit shop and spirit refining.
class SpiritModel : public LazyTabWindow {
public:
    SpiritModel() : LazyTabWindow("SpiritModel") {}
    bool init() override;
    void tabMenuClick() override;
};
