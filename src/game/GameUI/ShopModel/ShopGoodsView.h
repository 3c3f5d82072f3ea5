#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

#include "engine/base/Selector.h"

namespace engine {
class LabelTTF;
class Node;
}  // namespace engine
class GridScrollLayer;
class GridScrollLayerDelegate;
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
    // On the layer.
    static constexpr int kTagGrid = 1;
    static constexpr int kTagDetail = 2;
    static constexpr int kTagBalance = 3;
    static constexpr int kTagPremium = 4;
    static constexpr int kTagBuy = 5;

    struct Goods {
        const RmsMarketItemInfo* item = nullptr;  // nothing is drawn without it
        int32_t buyLeft = 0;
        const char* currency = "9101";  // picture of the price's currency
        int32_t price = 0;
    };

    struct Frame {
        engine::Node* detail = nullptr;
        engine::LabelTTF* balance = nullptr;
        engine::LabelTTF* premium = nullptr;
    };
    // The right panel with its detail container, the balance line (the
    // layer's currency, then the player's ZEV coins) and the buy button.
    static Frame loadFrame(engine::Node* layer, const char* currency, int32_t balance, engine::Object* target,
                           engine::ObjectSelector buy);
    // The goods grid over rect, placed at a point: three columns, gaps 16
    // and 24, cell frames, the selected cell reported as its page is built.
    static GridScrollLayer* addGrid(engine::Node* layer, GridScrollLayerDelegate* delegate, const engine::Rect& rect,
                                    int rows, int startY, const engine::Point& at);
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
