#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The settings.
class SystemModel : public LazyTabWindow {
public:
    SystemModel() : LazyTabWindow("SystemModel") {}
    bool init() override;
};
