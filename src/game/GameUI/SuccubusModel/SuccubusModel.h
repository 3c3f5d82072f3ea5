#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The battle companion.
class SuccubusModel : public LazyTabWindow {
public:
    SuccubusModel() : LazyTabWindow("SuccubusModel") {}
    bool init() override;
};
