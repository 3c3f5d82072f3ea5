#pragma once
#include <map>
#include <vector>

#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/AchieveData.h"
#include "net/CmdHandleDelegate.h"

// The tasks window's achievement tab: the player's achievements with their
// definitions, progress and rewards; touching a reached one claims it. Rows
// are built once per index until a claim succeeds.
class AchieveIdLayer : public engine::Layer,
                       public CCListViewDataSource,
                       public CCListViewDelegate,
                       public CmdHandleDelegate {
public:
    static constexpr int kReplyList = 1775;
    static constexpr int kReplyClaim = 1776;
    static constexpr int8_t kClaimable = 1;
    static constexpr int8_t kInProgress = 0;
    static constexpr int kTagRewardIcon = 1;
    static constexpr int kTagState = 2;

    ENGINE_CREATE_FUNC(AchieveIdLayer)
    ~AchieveIdLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void tableCellTouched(CCListView* view, CCListViewCell* cell) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView*) override { return static_cast<unsigned>(achieves_.size()); }
    engine::Size cellSizeForTable(CCListView*) override { return rowSize_; }
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}

    // The picture of a reward: "9102" for item 1, "9101" for item 2, else
    // "601011071".
    static const char* rewardIcon(int itemId);

    const std::vector<AchieveInfo>& getAchieves() const { return achieves_; }
    CCListView* getListView() const { return listView_; }
    size_t cachedRows() const { return rows_.size(); }

private:
    void dropRows();

    std::vector<AchieveInfo> achieves_;
    std::map<unsigned, CCListViewCell*> rows_;  // retained
    engine::Size rowSize_;
    CCListView* listView_ = nullptr;
    int touched_ = -1;
    ReplyGate gate_{this};
};
