#pragma once
#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCTimerLabel;

// Base of the friend window's list tabs: a vertical list of the entries of
// FriendData (row i is entry i, read again at every use), built when the
// first list reply 2001 arrives, with the list request 2001 and the generic
// answer to the friend operation 2003. A hidden tab ignores every reply.
class FriendPubliclayer : public engine::Layer,
                          public CCListViewDataSource,
                          public CCListViewDelegate,
                          public CmdHandleDelegate {
public:
    static constexpr int kReplyList = 2001;
    static constexpr int kReplyOperation = 2003;
    static constexpr int kActivityKind = 6;
    static constexpr float kEmptyLabelY = 160;

    bool init() override;
    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    void tableCellWillRecycle(CCListView*, CCListViewCell* cell) override;
    engine::Size cellSizeForTable(CCListView*) override { return cellSize_; }
    CCListViewCell* tableCellAtIndex(CCListView*, unsigned) override { return nullptr; }
    unsigned numberOfCellsInTableView(CCListView*) override;
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}
    // The replies the tab's gate lets through go to onReply.
    void cmdHandle(ByteArray* reply) override;
    // The list and 2003 replies; a tab adds its own.
    virtual void onReply(ByteArray* reply);
    // Sends the tab's list request.
    virtual void initFriendInfo() {}
    // The fixed parts above the list, built with the first list.
    virtual void loadOtherPrivate() {}
    // After a successful 2003.
    virtual void deal2003Action() {}

    void onEnter() override;
    void onExit() override;

    void loadFriendList();
    void sendAction2001(int opType);
    void sendAction2003(int opType, int defUserId);

    CCListView* getListView() const { return listView_; }
    int getListKind() const { return listKind_; }
    engine::LabelTTF* getEmptyLabel() const { return emptyLabel_; }

protected:
    // Whether the tab is on top of the window stack, its rows its list's.
    bool isShown() const;
    // init with the list's height and bottom y.
    bool initList(int height, int y);
    // Redraws the row when its cell is in view.
    void redrawRow(int row);
    // A row's countdown (tags base + row) ended: its cool-down is over. A
    // hidden tab's rows may already be another list's, so it does nothing.
    void endCooldown(CCTimerLabel* label, int base);
    // The player's profile, while this tab hears no replies.
    void lookAt(const FriendInfo& e, int enterType, TabModelLayerDelegate* owner);
    // The profile or add-friend window has gone: replies again, a fresh list.
    void childWindowClosed();
    friend_rows::ChildWindow childWindow_;
    ReplyGate gate_{this};

    CCListView* listView_ = nullptr;
    engine::Size cellSize_;
    int listHeight_ = 210;
    int listY_ = 60;
    int listKind_ = 0;
    engine::LabelTTF* emptyLabel_ = nullptr;
};
