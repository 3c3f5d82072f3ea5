#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}
class GridScrollLayer;
struct RmsMarketItemInfo;

// What the mall's goods and the spirit shop draw alike: a goods cell (icon,
// price strip with its currency, name plate, the sold-out mark) and the
// detail panel (icon, name, purchases left, description, price).
class ShopGoodsView {
public:
    static constexpr int32_t kUnlimited = 9998;  // purchases left above this have no limit
    static constexpr const char* kSoldOut = "541003";
    static constexpr int kTagDetailIcon = 1;
    static constexpr int kTagDetailName = 2;
    static constexpr int kTagDetailScroll = 3;
    static constexpr int kTagBuyLeft = 4;
    static constexpr int kTagDescription = 5;
    static constexpr int kTagPrice = 6;
    static constexpr int kTagCellPrice = 7;

    struct Goods {
        const RmsMarketItemInfo* item = nullptr;  // nothing is drawn without it
        int32_t buyLeft = 0;
        const char* currency = "9101";  // picture of the price's currency
        int32_t price = 0;
    };

    // The grid of a goods tab over rect: three columns, gaps 16 and 24, cell
    // frames, the selected cell reported as its page is built.
    static void setUpGrid(GridScrollLayer* grid, const engine::Rect& rect, int rows, int startY);
    // Rebuilds the grid with count cells, keeping the selection; the
    // selected page first, the others 0.01 s later.
    static void reloadGrid(GridScrollLayer* grid, int count);
    static void loadCell(engine::Node* cell, const Goods& goods);
    // Empties the container and fills it; the sold-out mark on the icon when asked.
    static void loadDetail(engine::Node* container, const Goods& goods, bool soldOutOnIcon);
    // The description of a catalogue item: an equipment line, then the
    // explanation (empty when the item has neither).
    static std::string description(const RmsMarketItemInfo& item);
};
