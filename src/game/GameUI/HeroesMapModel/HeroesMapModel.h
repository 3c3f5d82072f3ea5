#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The collections of heroes and equipment.
class HeroesMapModel : public LazyTabWindow {
public:
    HeroesMapModel() : LazyTabWindow("HeroesMapModel") {}
    bool init() override;
};
