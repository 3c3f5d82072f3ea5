#pragma once
#include <map>
#include <vector>

#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/BattleReportData.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}

// The battle reports tab: the reports of every page received since the last
// refresh, nine a page, paged by pulling the list more than 100 points past
// either end. A report can be replayed and its opponent marked as an enemy.
class BattlefieldLayer : public engine::Layer,
                         public CCListViewDataSource,
                         public CCListViewDelegate,
                         public CmdHandleDelegate {
public:
    static constexpr int kPageSize = 9;
    static constexpr int kReplyPage = 2012;
    static constexpr int kReplyReplay = 3010;
    static constexpr int kReplyOperation = 2003;
    static constexpr int kUnplayableKind = 2;
    static constexpr int16_t kReplayBattleType = 3;
    static constexpr float kRowHeight = 80;
    static constexpr float kListHeight = 260;

    ENGINE_CREATE_FUNC(BattlefieldLayer)
    ~BattlefieldLayer() override;
    bool init() override;

    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    engine::Size cellSizeForTable(CCListView*) override { return cellSize_; }
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView*) override { return static_cast<unsigned>(reports_.size()); }
    bool scrollViewDragStop(const engine::Point& offset, float threshold) override;
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}
    void cmdHandle(ByteArray* reply) override;

    void onEnter() override;
    void onExit() override;

    // Every show of the tab: page 0, a fresh list.
    void initBattlefieldInfo();
    void sendAction2012();
    void loadBattlefieldList();
    void replayCallBack(engine::Object* sender);
    void addEnemyCallBack(engine::Object* sender);

    const std::vector<BattleReportInfo>& getReports() const { return reports_; }
    CCListView* getListView() const { return listView_; }
    int getPageIndex() const { return pageIndex_; }
    engine::LabelTTF* getEmptyLabel() const { return emptyLabel_; }

private:
    void dropCells();
    void dropCell(unsigned row);
    const BattleReportInfo* reportAt(int row) const;

    CCListView* listView_ = nullptr;
    engine::Size cellSize_;
    int pageIndex_ = 0;
    float marker_ = -1;
    int enemyRow_ = -1;
    engine::LabelTTF* emptyLabel_ = nullptr;
    std::vector<BattleReportInfo> reports_;
    std::map<unsigned, CCListViewCell*> cells_;  // retained
    ReplyGate gate_{this};
};
