#pragma once

class GoOrdealShopLayer;
struct RmsMarketItemInfo;

// What the travelling shop reports to the board.
class GoOrdealShopLayerDelegate {
public:
    virtual ~GoOrdealShopLayerDelegate() = default;
    virtual void NotifyGoOrdealShopLayerClose(GoOrdealShopLayer*) {}
    virtual void NotifyGoOrdealShopLayerBuy(RmsMarketItemInfo*) {}
};
