#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The dice-board adventure with the boss list, the boss activity and its formation.
class GoOrdealModel : public LazyTabWindow {
public:
    GoOrdealModel() : LazyTabWindow("GoOrdealModel") {}
    bool init() override;
};
