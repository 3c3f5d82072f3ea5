#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The activities hub: activities, meals, the pawn shop and the bloody battle.
class ActivitiesModel : public LazyTabWindow {
public:
    ActivitiesModel() : LazyTabWindow("ActivitiesModel") {}
    bool init() override;
};
