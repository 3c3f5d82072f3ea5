#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The levy collection.
class CollectLayer : public LazyTabWindow {
public:
    CollectLayer() : LazyTabWindow("CollectLayer") {}
    bool init() override;
};
