#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Selector.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/RmsMarketItemData.h"
#include "net/CmdHandleDelegate.h"

class CCButton;

// The pick-a-card reward window: nine face-down cards; a touch sends the
// request the window was made for (4009 the sign-in streak, 1707 a plunder's
// pending reward, 3604 the championship's lucky draw) and the answer names
// the item under that card. When the answer says the picking is over, the
// other cards turn after a second, showing greyed what could have been won,
// and a close button comes.
class SignInLayer : public TabModelLayer, public CmdHandleDelegate, public GridScrollLayerDelegate {
public:
    static constexpr int kSignIn = 4009;
    static constexpr int kPlunder = 1707;
    static constexpr int kLuckyDraw = 3604;
    static constexpr int kCards = 9;
    static constexpr int kTagMarkers = 2001;
    static constexpr int kTagCardFrame = 2002;
    static constexpr int kTagGrid = 2003;
    static constexpr int kTagRightText = 2004;
    static constexpr int kTagClose = 2005;
    static constexpr int kTagBuy = 10086;
    static constexpr int kTagMarkerBase = 100;  // markers in their column
    static constexpr int kTagMarkerLabelBase = 200;
    static constexpr float kOthersDelay = 1.0f;

    // Opens on the window stack as every window does; held by it.
    static SignInLayer* create(int actionId, char WFType);
    ~SignInLayer() override;

    virtual engine::Object* getTargetOfCallBackWhileClosed() const { return closeTarget_; }
    // Held until the window closes.
    virtual void setTargetOfCallBackWhileClosed(engine::Object* target);
    virtual engine::ObjectSelector getSelectorOfCallBackWhileClosed() const { return closeSelector_; }
    virtual void setSelectorOfCallBackWhileClosed(engine::ObjectSelector s) { closeSelector_ = s; }
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void cmdHandle(ByteArray* msg) override;
    // An error reply or a failed transfer: the request out is over.
    void notifyResponseState(ByteArray* msg) override;
    // The finish step's close button, and the sign-in surprise's close.
    virtual void closeButtonBack(engine::Object* sender);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void loadSignInLayer();
    void loadLuckyTimes(int lit, int total, bool withBuyButton);
    void buyCallBack(engine::Object* sender);

    int getActionId() const { return actionId_; }
    int getKind() const { return WFType_; }
    GridScrollLayer* getGrid() const { return grid_; }
    const std::vector<int>& getTurnedCards() const { return turned_; }
    int getTurnedCount() const { return turnedCount_; }
    int getLitMarkers() const { return litMarkers_; }
    uint8_t getPicksLeft() const { return picksLeft_; }
    bool isFinished() const { return finished_; }
    const std::vector<RmsMarketItemInfo>& getGoods() const { return goods_; }

private:
    SignInLayer(int actionId, char WFType) : actionId_(actionId), WFType_(WFType) {}
    void readPick(ByteArray* msg);
    void readBuy(ByteArray* msg);
    // Turns the picked card showing the item (no face without one).
    void turnChosen(int itemId, int count);
    void turnOthers(float dt);
    void cardTurned(engine::Node* cell);
    void finish();
    void loadRightText();
    int countOfOther(const RmsMarketItemInfo& goods) const;

    int actionId_ = kSignIn;
    char WFType_ = 0;
    GridScrollLayer* grid_ = nullptr;  // child
    int cardCount_ = kCards;
    std::vector<int> turned_;
    int turnedCount_ = 0;
    int litMarkers_ = 0;
    uint8_t picksLeft_ = 1;
    int wonItemId_ = 0, wonCount_ = 0;
    std::vector<RmsMarketItemInfo> goods_;  // copied at build
    bool built_ = false;
    bool entered_ = false;
    bool finished_ = false;
    bool closed_ = false;
    int pickedIndex_ = -1;  // the card of the request out, -1 when none
    bool buying_ = false;
    engine::Object* closeTarget_ = nullptr;  // held
    engine::ObjectSelector closeSelector_ = nullptr;
    ReplyGate gate_{this};
};
