#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The co-op team dungeon: one content without tab titles.
class TeamForceLayer : public LazyTabWindow {
public:
    TeamForceLayer() : LazyTabWindow("TeamForceLayer") {}
    bool init() override;
};
