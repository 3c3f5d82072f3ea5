#pragma once
#include "CCKit/CCListView.h"
#include "engine/extension/EditBox.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

// The add-friend window: recommended players, a search by nickname or
// passport id, and an application per row.
class AddFriendLayer : public TabModelLayer,
                       public CCListViewDataSource,
                       public CCListViewDelegate,
                       public engine::EditBoxDelegate,
                       public CmdHandleDelegate {
public:
    static constexpr int kTagApply = 2001;
    static constexpr int kModuleId = 10;
    static constexpr int kSearchMaxLength = 100;

    // Opened at once; created with the window stack's reference (not
    // autoreleased). Null when it cannot be built.
    static AddFriendLayer* create();
    bool init() override;

    void cmdHandle(ByteArray* reply) override;
    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    engine::Size cellSizeForTable(CCListView*) override { return cellSize_; }
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}
    void editBoxReturn(engine::EditBox*) override {}

    void onEnter() override;
    void onExit() override;

    void initBgFrame();
    void loadAddFriendEdit();
    // Creates the search box once.
    void runActionStop();
    void loadAddFriendList();
    void searchCallBack(engine::Object* sender);
    void addCallBack(engine::Object* sender);
    void sendAction2001(int opType);

    engine::EditBox* getSearchBox() const { return editBox_; }
    CCListView* getListView() const { return listView_; }

private:
    CCListView* listView_ = nullptr;
    engine::Size cellSize_{460, 70};
    float listHeight_ = 210;
    int applyRow_ = -1;
    engine::EditBox* editBox_ = nullptr;
    float editY_ = 28;
    ReplyGate gate_{this};
};
