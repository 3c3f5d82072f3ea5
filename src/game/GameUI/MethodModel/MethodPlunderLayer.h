#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class MethodSynLayer;

// The plunder window for one fragment (its item id is the ShopId): up to
// four players who hold it, a plunder fight against one (1708) and the
// plunder stamina with its purchase (1774, price question then purchase).
// It builds a plain window around itself: its back button closes only it
// (the synthesis shows again), its close button the manual window too.
class MethodPlunderLayer : public engine::Layer,
                           public CmdHandleDelegate,
                           public TabModelLayerDelegate,
                           public GridScrollLayerDelegate,
                           public CCAlertDelegate {
public:
    static constexpr int kCells = 4;

    static MethodPlunderLayer* create(int shopId);
    ~MethodPlunderLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual MethodSynLayer* getAlertDelegate() const { return alertDelegate_; }
    virtual void setAlertDelegate(MethodSynLayer* layer);
    void pressSure(CCAlertLayer* alert) override;
    void pressCancel(CCAlertLayer* alert) override { confirmClosed(alert); }
    void pressClose(CCAlertLayer* alert) override { confirmClosed(alert); }
    void cmdHandle(ByteArray* msg) override;
    void tabModalLayerCloseBack() override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;

    void setWindowToClose(TabModelLayer* window) { windowToClose_ = window; }
    void btnBackRefresh(engine::Object* sender);
    void btnBackPlunder(engine::Object* sender);
    void buyBtnCallBack(engine::Object* sender);
    void backCallBack(engine::Object* sender);
    void load();

    int getShopId() const { return shopId_; }
    int getUserIdLast() const { return userId_; }
    TabModelLayer* getWindow() const { return window_; }
    GridScrollLayer* getGrid() const { return grid_; }
    engine::LabelTTF* getStaminaLabel() const { return stamina_; }
    CCAlertLayer* getConfirm() const { return confirm_; }
    bool getBuyPending() const { return buyPending_; }

private:
    void confirmClosed(CCAlertLayer* alert);
    void showStamina();

    int shopId_ = 0;
    int userId_ = 0;
    MethodSynLayer* alertDelegate_ = nullptr;  // retained
    TabModelLayer* window_ = nullptr;          // holds this layer
    TabModelLayer* windowToClose_ = nullptr;   // not held
    GridScrollLayer* grid_ = nullptr;
    engine::LabelTTF* stamina_ = nullptr;
    CCAlertLayer* confirm_ = nullptr;  // retained while open
    bool buyPending_ = false;
    ReplyGate gate_{this};
};
