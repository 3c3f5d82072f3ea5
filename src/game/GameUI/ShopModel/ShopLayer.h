#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}

// The mall's goods, one sort at a time (request 5008), shared by the first
// three tabs: a grid of goods with their prices, the selected goods' detail
// and a button that buys one piece (request 5001). The gold and ZEV-coin
// balances come from the purchase's answer.
class ShopLayer : public engine::Layer, public GridScrollLayerDelegate, public CmdHandleDelegate {
public:
    static constexpr int kTagBuy = 5;  // as ShopGoodsView lays it out

    static ShopLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;

    void sendAction5008(short sort);
    void loadGridScroll();
    void BuyButtonBack(engine::Object* sender);

    short getSort() const { return sort_; }
    GridScrollLayer* getGrid() const { return grid_; }
    engine::Node* getDetail() const { return detail_; }
    engine::LabelTTF* getGoldLabel() const { return gold_; }
    engine::LabelTTF* getPremiumLabel() const { return premium_; }

private:
    short sort_ = 1;
    GridScrollLayer* grid_ = nullptr;  // child
    engine::Node* detail_ = nullptr;   // child
    engine::LabelTTF* gold_ = nullptr;
    engine::LabelTTF* premium_ = nullptr;
    bool buying_ = false;  // a purchase of this layer is out
    ReplyGate gate_{this};
};
