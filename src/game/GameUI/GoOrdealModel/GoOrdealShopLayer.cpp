#include "game/GameUI/GoOrdealModel/GoOrdealShopLayer.h"

#include "CCKit/CCModalLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayerDelegate.h"

using namespace engine;

GoOrdealShopLayer* GoOrdealShopLayer::create(const std::vector<RmsMarketItemInfo>& goods,
                                             GoOrdealShopLayerDelegate* delegate) {
    auto* layer = new GoOrdealShopLayer();
    layer->delegate_ = delegate;
    if (layer->init(goods)) return layer;
    layer->release();
    return nullptr;
}

bool GoOrdealShopLayer::init(const std::vector<RmsMarketItemInfo>& goods) {
    if (!MaskLayer::init(ccColor4B{0, 0, 0, 128})) return false;
    goods_ = goods;
    bought_.clear();
    return true;
}

Size GoOrdealShopLayer::cellSizeForTable(CCListView*) { return Size(); }
CCListViewCell* GoOrdealShopLayer::tableCellAtIndex(CCListView*, unsigned) { return nullptr; }
unsigned GoOrdealShopLayer::numberOfCellsInTableView(CCListView*) { return unsigned(goods_.size()); }
void GoOrdealShopLayer::CCButtonTouchBegan(CCButton*) {}
void GoOrdealShopLayer::CCButtonTouchEnded(CCButton*) {}
void GoOrdealShopLayer::changeGoOrderZevBi() {}
void GoOrdealShopLayer::snapUp(Object*) {}
void GoOrdealShopLayer::closePressed(Object*) { close(); }
