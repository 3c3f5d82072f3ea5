#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Technologies.
class ScienceModel : public LazyTabWindow {
public:
    ScienceModel() : LazyTabWindow("ScienceModel") {}
    bool init() override;
};
