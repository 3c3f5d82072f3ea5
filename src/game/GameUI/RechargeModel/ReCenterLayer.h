#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/RechargeModel/RechargeParts.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

// The top-up tab: the VIP header, the VIP gift panel and up to six top-up
// packages; a package click refreshes the passport token (20008) and hands
// the package to the store's payment. Redrawn on every VIP state (1102).
class ReCenterLayer : public engine::Layer,
                      public CmdHandleDelegate,
                      public GridScrollLayerDelegate,
                      public TabModelLayerDelegate,
                      public TabShownDelegate {
public:
    static constexpr int kMaxPackages = 6;
    static constexpr int kTagHeaderButton = 3205;

    static ReCenterLayer* create(TabModelLayer* window);
    ~ReCenterLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* reply) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void gridScrollBegin(GridScrollLayer* grid) override;
    void gridScrollMove(GridScrollLayer* grid) override;
    void tabModalLayerCloseBack() override;
    void tabShown(TabModelLayer* window, int tab) override;

    void initReCenter();
    void loadReCenter();
    void clickTopUp();
    void rechargeCallBack(engine::Object* sender);
    void centerCallBack(engine::Object* sender);
    void closeWeb() {}

    GridScrollLayer* getPackageGrid() const { return packages_; }
    GridScrollLayer* getGiftGrid() const { return gifts_; }
    // The packages offered: (shop id, recharge type) in display order.
    const std::vector<std::pair<int32_t, uint8_t>>& getPackages() const { return list_; }
    int getSelectIndex() const { return selected_; }
    recharge_parts::GiftPreview& preview() { return preview_; }

private:
    explicit ReCenterLayer(TabModelLayer* window) : window_(window) {}
    bool shown() const;

    TabModelLayer* window_;
    GridScrollLayer* packages_ = nullptr;  // child
    GridScrollLayer* gifts_ = nullptr;     // child
    std::vector<std::pair<int32_t, uint8_t>> list_;
    int selected_ = 0;
    recharge_parts::GiftPreview preview_;
    recharge_parts::StorePayment payment_;
    ReplyGate gate_{this};
};
