#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The world boss and its activity.
class BossModel : public LazyTabWindow {
public:
    BossModel() : LazyTabWindow("BossModel") {}
    bool init() override;
};
