/*
 * Declares a layer that is at once the network listener, the page grid's delegate, and the source
 * and delegate of the preview's list, so their callbacks meet on the same members. page_ ties them
 * together: it selects both what is bought and what the preview lists.
 */
#pragma once
#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCModalLayer;
class TabModelLayer;
struct RmsVipDescInfo;

// The VIP tab: one page per VIP level with its privileges, the top-up it
// needs and its gift pack, bought once with 5001; a preview lists the pack's
// gifts two to a row.
class RechargeVIPLayer : public engine::Layer,
                         public CmdHandleDelegate,
                         public GridScrollLayerDelegate,
                         public CCListViewDataSource,
                         public CCListViewDelegate,
                         public TabShownDelegate {
public:
    static constexpr int kTagBuy = 20311;
    static constexpr int kTagGift = 20101;
    // Removed and added anew whenever a half is filled; the two labels below stay and only change.
    static constexpr int kTagIcon = 3000;
    static constexpr int kTagName = 4000;
    static constexpr int kTagCount = 5000;

    static RechargeVIPLayer* create(TabModelLayer* window);
    ~RechargeVIPLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* reply) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollToPage(GridScrollLayer* grid, int page) override;
    engine::Size cellSizeForTable(CCListView*) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned index) override;
    unsigned numberOfCellsInTableView(CCListView*) override;
    void tabShown(TabModelLayer* window, int tab) override;

    void initReVIP();
    void loadReCenter();
    void rechargeCallBack(engine::Object* sender);
    void giftCallBack(engine::Object* sender);
    void buyCallBack(engine::Object* sender);
    void closeCallBack(engine::Object* sender);

    // The page shown first for a VIP level.
    static int startPage(int vipLevel);
    int getCurPage() const { return page_; }
    GridScrollLayer* getPageGrid() const { return grid_; }
    CCModalLayer* getPreview() const { return preview_; }
    CCListView* getPreviewList() const { return list_; }

private:
    explicit RechargeVIPLayer(TabModelLayer* window) : window_(window) {}
    const RmsVipDescInfo* pageInfo() const;
    // gift counts through the page's whole gift list, not within a row.
    void dealCellNode(engine::Node* half, int gift);

    TabModelLayer* window_;
    // Index into the VIP catalogue; -1 until the state answer picks a page.
    int page_ = -1;
    GridScrollLayer* grid_ = nullptr;   // child
    // Non-null means a preview is open, which bars a second one.
    CCModalLayer* preview_ = nullptr;   // held
    // Not held: it is cleared together with preview_, whose popup has it as a child.
    CCListView* list_ = nullptr;        // in the preview
    // Set when 5001 is sent; while it is set, buyCallBack sends nothing.
    bool buying_ = false;
    ReplyGate gate_{this};
};
