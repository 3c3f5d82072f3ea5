#pragma once
#include "CCKit/CCButton.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCModalLayer;
class CCMyListView;

// The boss-points ranking with the player's points, the next point reward
// and a reward ready to claim; holding an item icon shows what it is. A tab
// of the boss window and of the adventure window.
class BossActivityLayer : public engine::Layer,
                          public CmdHandleDelegate,
                          public CCButtonDelegate,
                          public TabShownDelegate {
public:
    static constexpr int kTagClaim = 3515;
    static constexpr int kTagHint = 3516;

    ENGINE_CREATE_FUNC(BossActivityLayer)
    ~BossActivityLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void tabShown(TabModelLayer* window, int tab) override;

    void cmdHandle(ByteArray* reply) override;
    void btnCallBack(engine::Object* sender);
    void CCButtonTouchBegan(CCButton* button) override;
    void CCButtonTouchMoved(CCButton*) override {}
    void CCButtonTouchEnded(CCButton* button) override;

    CCMyListView* getList() const { return list_; }
    engine::Node* getRight() const { return right_; }
    CCModalLayer* getPopup() const { return popup_; }

private:
    void loadLeft();
    void loadRight();
    void sendPoints();
    void closePopup();

    ReplyGate gate_{this};
    CCMyListView* list_ = nullptr;
    engine::Node* right_ = nullptr;
    CCModalLayer* popup_ = nullptr;  // held while open
    bool shownBefore_ = false;
};
