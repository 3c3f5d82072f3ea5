#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/RechargeModel/RechargeParts.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

// The month-card tab: the VIP header and gift panel of the top-up tab and
// the month cards on sale. A card is ordered on the payment server (30010),
// then paid through the store road (20008, the host's payment, type 3).
class MonthCardLayer : public engine::Layer,
                       public CmdHandleDelegate,
                       public TabModelLayerDelegate,
                       public GridScrollLayerDelegate,
                       public TabShownDelegate {
public:
    static constexpr int kTagFaceBase = 51040;  // + card index
    static constexpr int kTagBuyBase = 51050;   // + card index

    static MonthCardLayer* create(TabModelLayer* window);
    bool init() override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* reply) override;
    void tabModalLayerCloseBack() override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollBegin(GridScrollLayer* grid) override;
    void gridScrollMove(GridScrollLayer* grid) override;
    void tabShown(TabModelLayer* window, int tab) override;

    void initMonthCard();
    void loadMonthCard();
    void clickCallBack(engine::Object* sender);
    void buyCallBack(engine::Object* sender);
    void rechargeCallBack(engine::Object* sender);
    void closeWeb() {}

    // How many cards show: the month-card list's size, one when the display
    // list offers the month-card package.
    static int cardCount();
    int getClickedCardId() const { return clicked_; }
    GridScrollLayer* getGiftGrid() const { return gifts_; }
    recharge_parts::GiftPreview& preview() { return preview_; }

private:
    explicit MonthCardLayer(TabModelLayer* window) : window_(window) {}
    bool shown() const;
    void order(engine::Object* sender);

    TabModelLayer* window_;
    int clicked_ = 0;
    GridScrollLayer* gifts_ = nullptr;  // child
    recharge_parts::GiftPreview preview_;
    recharge_parts::StorePayment payment_;
    ReplyGate gate_{this};
};
