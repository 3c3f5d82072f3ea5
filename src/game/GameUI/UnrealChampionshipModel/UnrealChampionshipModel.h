#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The championships and the decisive battles.
class UnrealChampionshipModel : public LazyTabWindow {
public:
    UnrealChampionshipModel() : LazyTabWindow("UnrealChampionshipModel") {}
    bool init() override;
};
