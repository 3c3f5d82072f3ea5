#pragma once
#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
struct RecruitUserInfo;

// The recruit window's tab: the two recruit counters, a column of recruit
// houses with their free draws or countdowns (a touch opens the house's draw
// window) and the recent recruits of other players (their hero's card, their
// profile). Every 1402 redraws the houses.
class RecruitLayer : public engine::Layer,
                     public CCListViewDataSource,
                     public CCListViewDelegate,
                     public CmdHandleDelegate,
                     public CCTimerLabelDelegate,
                     public TabModelLayerDelegate,
                     public ItemInfoLayerDelegate {
public:
    static constexpr int kTagHouse = 54000;  // the box; a house button adds its house id
    static constexpr int kTagTimerBase = 44003;
    static constexpr int kTagRowHead = 1001;  // row tags add the row
    static constexpr int kTagRowHero = 2001;
    static constexpr int kTagRowPlayer = 3001;
    static constexpr int kTagRowText = 4001;
    static constexpr int kTagRowLook = 5001;
    static constexpr int kTagFreeLine = 7;   // the free-state line in a house box
    static constexpr short kGuideDraw = 150;
    static constexpr short kGuideClose = 160;
    static constexpr float kRowHeight = 70;

    static RecruitLayer* create();
    ~RecruitLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    engine::Size cellSizeForTable(CCListView* view) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    void tabModalLayerCloseBack() override;
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}
    void timerEnd(CCTimerLabel* label) override;
    void addSpeed(CCTimerLabel*) override {}
    void cmdHandle(ByteArray* msg) override;
    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    std::string loadTitle() override;
    void initItemBt(ItemInfoLayer*) override {}
    void closeCurModelLayer() override;

    void selectButtomBack(engine::Object* sender);
    void listButtomBack(engine::Object* sender);
    void headCallBack(engine::Object* sender);

    void setNum();
    void initUserList();
    void initRecruitLayer();

    engine::Node* getHouses() const { return houses_; }
    CCListView* getList() const { return list_; }
    ItemInfoLayer* getPopup() const { return popup_; }
    engine::LabelTTF* getCounter(int i) const { return counters_[i & 1]; }
    bool getCountdownEnded() const { return countdownEnded_; }
    int getShownIndex() const { return shownIndex_; }

private:
    const RecruitUserInfo* shownUser() const;
    void request1402();

    engine::Node* houses_ = nullptr;  // child, rebuilt on each redraw
    CCListView* list_ = nullptr;
    engine::LabelTTF* counters_[2] = {};
    engine::Node* panel_ = nullptr;
    engine::Size rowSize_;
    int shownIndex_ = -1;
    ItemInfoLayer* popup_ = nullptr;  // retained while open
    TabModelLayer* draw_ = nullptr;   // the draw window, retained while open
    bool countdownEnded_ = false;
    ReplyGate gate_{this};
};

// The recruit counters: picture "9101" and "9107" with a "3003" box and a
// label each, at the top of a recruit window.
void addRecruitCounters(engine::Node* parent, engine::LabelTTF* labels[2]);
// Writes the two counters of 1402 into the labels.
void showRecruitCounters(engine::LabelTTF* const labels[2]);
