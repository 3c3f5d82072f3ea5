#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The arena and its defence formation.
class ArenaModel : public LazyTabWindow {
public:
    ArenaModel() : LazyTabWindow("ArenaModel") {}
    bool init() override;
};
