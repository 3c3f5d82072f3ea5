#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

class ShopLayer;

// The mall: three tabs of goods (one sort each, one goods layer for all
// three), the spirit shop and the gem exchange. Tabs whose module the
// server hides are dropped.
class ShopModel : public LazyTabWindow {
public:
    static constexpr int kTabSpirit = 3;
    static constexpr int kTabGems = 4;
    static constexpr int kTagSpirit = 3;

    ShopModel() : LazyTabWindow("ShopModel") {}
    bool init() override;
    void loadShopModel();
    void tabMenuClick() override;

    // Where a tab of the table stands among the shown ones; the first shown
    // tab for one that is dropped.
    int visibleTabOf(int tableIndex) const;
    ShopLayer* getGoodsLayer() const;
};
