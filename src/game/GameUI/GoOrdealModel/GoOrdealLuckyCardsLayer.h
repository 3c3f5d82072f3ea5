#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayerDelegate.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCModalLayer;
class LuckyCardsLayer;

// The adventure's lucky-card game: nine cards in a modal layer; each touch
// asks the server (1411) what the card hides, until the server ends the
// game and the other cards show what was missed. A touch anywhere then
// closes it. It sends nothing until its owner arms it.
class GoOrdealLuckyCardsLayer : public engine::Node, public CmdHandleDelegate, public LuckyCardsLayerDelegate {
public:
    static constexpr int kReplyTurn = 1411;
    static constexpr int kTagCloseArea = 2;

    // Shown on the running scene; null without one.
    static GoOrdealLuckyCardsLayer* create();
    ~GoOrdealLuckyCardsLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void LuckyCardsLayerClickGrid(unsigned index) override;
    void LuckyCardsLayerAllGridsDisplayed() override;

    void setCanClick(bool canClick) { canClick_ = canClick; }
    bool getCanClick() const { return canClick_; }
    void closeCallBack(engine::Object* sender);

    CCModalLayer* getModalLayer() const { return modal_; }
    LuckyCardsLayer* getCards() const { return cards_; }

    // A 1411 body: the won entries first (a later one before an earlier
    // one), the others after them in order, and the continue value.
    struct Turn {
        std::vector<struct _MOVE_ITEM_INFO_> items;
        int continueValue = 0;
    };
    static Turn readTurn(ByteArray* body);

private:
    void offerClose();

    CCModalLayer* modal_ = nullptr;  // owned by the scene
    LuckyCardsLayer* cards_ = nullptr;  // held
    bool canClick_ = false;
    bool ended_ = false;
    ReplyGate gate_{this};
};
