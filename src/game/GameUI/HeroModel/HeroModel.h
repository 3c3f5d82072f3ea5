#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The heroes: the list, training, fostering, break-through and devouring.
class HeroModel : public LazyTabWindow {
public:
    HeroModel() : LazyTabWindow("HeroModel") {}
    bool init() override;
};
