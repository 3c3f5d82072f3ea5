#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The mall: goods, the spirit shop and the gem exchange.
class ShopModel : public LazyTabWindow {
public:
    ShopModel() : LazyTabWindow("ShopModel") {}
    bool init() override;
};
