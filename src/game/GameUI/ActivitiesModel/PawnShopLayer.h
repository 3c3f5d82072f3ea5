#pragma once
#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "framework/CCMPlayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;

// The activities hub's pawn shop: three pawns, each unlocked by its own
// module (100 to 102). Pawning pays a cost for a fixed gain (request 1510);
// the selected pawn's spending rewards are listed and a ready reward is
// received with request 1511. Four counters run along the top.
class PawnShopLayer : public engine::Layer,
                      public CmdHandleDelegate,
                      public CCMPlayerDelegate,
                      public CCListViewDataSource,
                      public CCListViewDelegate {
public:
    static constexpr int kPawns = 3;
    static constexpr int kTagCardBase = 8100;
    static constexpr int kTagCardFace = 101;
    static constexpr int kTagCardName = 102;
    static constexpr int kTagDetail = 20;
    static constexpr int kTagRewardList = 21;
    static constexpr int kTagPawnButton = 22;
    static constexpr int kTagRowCaption = 2360;
    static constexpr int kTagRowIcon = 3360;
    static constexpr int kTagRowAmount = 4360;
    static constexpr int kTagRowPicture = 5360;
    static constexpr int kTagRowReached = 6360;
    static constexpr int kFirstPawnModule = 100;
    static constexpr float kReplayInterval = 3.0f;

    static PawnShopLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setVisible(bool visible) override;
    void cmdHandle(ByteArray* msg) override;
    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    engine::Size cellSizeForTable(CCListView* view) override;
    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}

    void initPawnShop();
    void loadPawnShop();
    void loadClickPawn();
    void cardCallBack(engine::Object* sender);
    void pawnCallBack(engine::Object* sender);
    void receiveCallBack(engine::Object* sender);
    void replayShopkeeper(float dt);

    int getSelectedPawn() const { return selected_; }
    bool getSomePawnOpen() const { return somePawnOpen_; }
    engine::Node* getDetail() const { return detail_; }
    CCListView* getRewardList() const { return rewardList_; }
    engine::LabelTTF* getCounter(int i) const { return i >= 0 && i < 4 ? counters_[i] : nullptr; }

private:
    // The module a card stands for: its pawn's, or 100 + i without one.
    short moduleOfCard(int i) const;
    void flyUp(const char* picture, int count);

    CCMPlayer* shopkeeper_ = nullptr;  // child
    engine::Node* detail_ = nullptr;   // child
    CCListView* rewardList_ = nullptr;  // child
    int selected_ = 0;
    engine::Size cellSize_{122, 25};
    engine::LabelTTF* counters_[4] = {};
    bool somePawnOpen_ = false;
    bool built_ = false;
    ReplyGate gate_{this};
};
