#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;

// The spirit shop: goods sold for spirit (reply 3701, asked for by the
// window that shows it), renewed by the server on a timer whose countdown
// it shows and, for ZEV coins, at once (request 3703). One piece is bought
// per press (request 3702).
class SpiritShopLayer : public engine::Layer,
                        public GridScrollLayerDelegate,
                        public CmdHandleDelegate,
                        public CCTimerLabelDelegate {
public:
    static constexpr int kTagBuy = 5;  // as ShopGoodsView lays it out
    static constexpr int kTagRefresh = 6;
    static constexpr int kTagCountdown = 10086;
    static constexpr int kFirstRefreshPrice = 10;

    static SpiritShopLayer* create();
    ~SpiritShopLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void timerEnd(CCTimerLabel* label) override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;

    void loadGridScroll();
    void BuyButtonBack(engine::Object* sender);
    void RefreshButtonBack(engine::Object* sender);

    GridScrollLayer* getGrid() const { return grid_; }
    engine::Node* getDetail() const { return detail_; }
    engine::LabelTTF* getSpiritLabel() const { return spirit_; }
    engine::LabelTTF* getPremiumLabel() const { return premium_; }
    CCButton* getRefreshButton() const { return refresh_; }
    CCTimerLabel* getCountdown() const { return countdown_; }

private:
    void setRefreshPrice(int price);

    GridScrollLayer* grid_ = nullptr;    // child
    engine::Node* detail_ = nullptr;     // child
    engine::LabelTTF* spirit_ = nullptr;
    engine::LabelTTF* premium_ = nullptr;
    CCButton* refresh_ = nullptr;        // child
    CCTimerLabel* countdown_ = nullptr;  // held: it leaves its parent when it runs out
    engine::Point countdownAt_;
    int awaiting_ = 0;  // the purchase or renewal of this layer that is out
    ReplyGate gate_{this};
};
