#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Martial-art manuals: wearing, synthesis and the plunder-defence formation.
class MethodModel : public LazyTabWindow {
public:
    MethodModel() : LazyTabWindow("MethodModel") {}
    bool init() override;
};
