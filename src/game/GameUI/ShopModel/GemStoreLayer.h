#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCLabelExtHTML;

// The mall's gem exchange: gems obtained against pieces of an exchange
// material (reply 5005, asked for on every entry), the player's stock of
// material along the top, one gem exchanged per press (request 5006), after
// which the list and the gem storage are asked for again.
class GemStoreLayer : public engine::Layer, public CmdHandleDelegate, public GridScrollLayerDelegate {
public:
    static constexpr int kTagGrid = 1;
    static constexpr int kTagStock = 2;
    static constexpr int kTagRight = 3;
    static constexpr int kTagExchange = 4;
    static constexpr int kTagDetailIcon = 5;
    static constexpr int kTagDetailName = 6;
    static constexpr int kTagDetailText = 7;

    static GemStoreLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;

    void loadLeft();
    void loadRight(unsigned short index);
    void btnBuyCallBack(engine::Object* sender);

    GridScrollLayer* getGrid() const { return grid_; }
    engine::Node* getRight() const { return right_; }
    CCLabelExtHTML* getStockLabel() const { return stock_; }

private:
    void initLeft();
    void initRight();

    GridScrollLayer* grid_ = nullptr;  // child
    engine::Node* right_ = nullptr;    // child
    CCLabelExtHTML* stock_ = nullptr;  // child
    bool exchanging_ = false;
    ReplyGate gate_{this};
};
