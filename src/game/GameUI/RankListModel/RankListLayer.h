#pragma once
#include <map>

#include "engine/core/Layer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCMyListView;

enum TypeOfRank : uint8_t {
    kRankStrength = 1,
    kRankArena = 3,
    kRankLevel = 5,
    kRankChampionship = 6,
};

// The four rankings' one layer: the first 100 places of the ranking shown,
// ten a page with previous and next, the player's own place and the daily
// refresh time. Each tab asks for its whole ranking again.
class RankListLayer : public engine::Layer, public CmdHandleDelegate, public TabShownDelegate {
public:
    static constexpr int kReplyRanking = 6005;
    static constexpr int kPageRows = 10;
    static constexpr int kAskedRows = 100;
    static constexpr int kKeyOwnRank = 1;
    static constexpr int kKeyRefresh = 2;
    static constexpr int kKeyPage = 3;
    static constexpr int kKeyList = 5;
    static constexpr int kTagHeadings = 4;
    static constexpr int kTagPrevious = 6;
    static constexpr int kTagNext = 7;
    static constexpr int kTagPlace = 1;
    static constexpr int kTagName = 2;
    static constexpr int kTagLevel = 3;
    static constexpr int kTagValue = 4;

    ENGINE_CREATE_FUNC(RankListLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void tabShown(TabModelLayer* window, int tab) override;

    virtual TypeOfRank getRankType() const { return rankType_; }
    void setRankType(TypeOfRank type) { rankType_ = type; }
    void sendAction6005();
    void load();
    void loadTable(int page);
    void btnCallBack(engine::Object* sender);

    int getPageCount() const { return pages_; }
    int getCurPage() const { return page_; }
    engine::Node* part(int key) const;
    CCMyListView* getList() const;

private:
    void initTable();

    std::map<int, engine::Node*> parts_;  // children, by key
    int pages_ = 0;
    int page_ = 0;
    TypeOfRank rankType_ = kRankStrength;
    ReplyGate gate_{this};
};
