#pragma once
#include "game/GameUI/common/TabModelLayer.h"

// Technologies.
class ScienceModel : public TabModelLayer {
public:
    bool init() override;
};
