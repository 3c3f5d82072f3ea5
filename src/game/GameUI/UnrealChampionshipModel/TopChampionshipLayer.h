/*
 * Declares a layer that is data source and delegate for two lists at once, so the table callbacks
 * receive the list and can answer for the right one. Requests and replies share one gate, and the
 * fill methods put content into a cell by its index.
 */
#pragma once
#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

// The decisive battles: the championship's finalists on the left, the
// player's own decisive battles on the right; touching a battle replays it.
class TopChampionshipLayer : public engine::Layer,
                             public CmdHandleDelegate,
                             public CCListViewDataSource,
                             public CCListViewDelegate {
public:
    static constexpr int kFinalists = 1000;
    static constexpr int kBattles = 2000;
    static constexpr int kTagHeaders = 900;
    static constexpr int kTagHint = 901;
    static constexpr int kTagBattleHint = 902;
    static constexpr int kBattleType = 3;

    ENGINE_CREATE_FUNC(TopChampionshipLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void cmdHandle(ByteArray* reply) override;
    void tableCellTouched(CCListView* list, CCListViewCell* cell) override;
    engine::Size cellSizeForTable(CCListView* list) override;
    CCListViewCell* tableCellAtIndex(CCListView* list, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView* list) override;

    // Both getters return null until the lists have been made, so a caller must check before using
    // the result.
    CCListView* getFinalistList() const { return finalists_; }
    CCListView* getBattleList() const { return battles_; }

private:
    void initTopChampionship();
    void loadTopChampionship();
    void replay(ByteArray* reply);
    CCListView* makeList(int tagIndex, const engine::Size& size, const engine::Point& at);
    void fillFinalist(CCListViewCell* cell, unsigned i);
    void fillBattle(CCListViewCell* cell, unsigned i);

    // Built with a pointer to this layer, so the gate must not outlive it.
    ReplyGate gate_{this};
    CCListView* finalists_ = nullptr;
    CCListView* battles_ = nullptr;
    // The two lists differ in row size: 220 by 76 for a finalist, 228 by 30 for a battle.
    engine::Size finalistCell_{220, 76};
    engine::Size battleCell_{228, 30};
};
