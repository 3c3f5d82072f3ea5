#pragma once
#include <string>
#include <vector>

#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "engine/extension/EditBox.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/PlayerLeaveData.h"
#include "net/CmdHandleDelegate.h"

class CCButton;

// The message board between the player and one other side (a friend or
// customer service): both sides' messages as bubbles, the other's on the
// left, the player's on the right, newest at the bottom; pulling the list
// down past its first row loads the next older page of nine above, pulling
// it up past the newest row loads the newest page again; a one-line edit box
// sends. It sends and hears through its own gate, so a hidden board takes
// only the answers to its own requests.
class MessageBoardList : public engine::Layer,
                         public CCListViewDataSource,
                         public CCListViewDelegate,
                         public engine::EditBoxDelegate,
                         public CmdHandleDelegate {
public:
    static constexpr int kPageSize = 9;
    static constexpr int kReplyPage = 2007;
    static constexpr int kReplySend = 2008;
    static constexpr int16_t kChannel = 0;
    static constexpr int kMaxLength = 100;
    static constexpr float kBaseRow = 75;
    static constexpr float kBubbleWidth = 180;
    static constexpr float kBubbleMargin = 10;
    static constexpr float kEditY = 22;
    static constexpr float kPanelHeight = 240;
    static constexpr float kListHeight = 220;
    static constexpr int kTagText = 1001;
    static constexpr int kTagName = 2001;
    static constexpr int kTagStamp = 3001;
    static constexpr int kTagHeadFrame = 4001;
    static constexpr int kTagHead = 5001;
    static constexpr int kTagBubble = 6001;

    // The other side: user id, zone id and the name under its head.
    struct Side {
        int32_t userId = 0;
        int16_t zone = 0;
        std::string name;
    };

    // Autoreleased; width is the window's.
    static MessageBoardList* create(float width, const Side& other);
    bool initWithSide(float width, const Side& other);

    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    engine::Size cellSizeForTable(CCListView*) override { return cellSize_; }
    engine::Size tableCellSizeForIndex(CCListView* view, unsigned i) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView*) override { return static_cast<unsigned>(messages_.size()); }
    bool scrollViewDragStop(const engine::Point& offset, float threshold) override;
    void editBoxReturn(engine::EditBox*) override {}

    void sendPage();
    void sendCallBack(engine::Object* sender);

    // The height of a row holding the text: 75, or taller to fit it.
    static float rowHeight(const std::string& text);

    const Side& getOther() const { return other_; }
    void setOther(const Side& other) { other_ = other; }
    const std::vector<PlayerLeaveInfo>& getMessages() const { return messages_; }
    CCListView* getListView() const { return listView_; }
    engine::EditBox* getEditBox() const { return editBox_; }
    CCButton* getSendButton() const { return sendButton_; }
    int getPageIndex() const { return pageIndex_; }
    int getTotal() const { return total_; }

private:
    void loadLeaveMsgList();
    void loadLeaveMsgEdit();
    const PlayerLeaveInfo* messageAt(unsigned i) const;

    Side other_;
    std::string otherHead_;
    float width_ = 0;
    CCListView* listView_ = nullptr;
    engine::Size cellSize_;
    engine::EditBox* editBox_ = nullptr;
    CCButton* sendButton_ = nullptr;
    int pageIndex_ = 0;
    float marker_ = 0;
    bool fresh_ = false;  // the next page replaces the stored messages
    int total_ = 0;
    std::vector<PlayerLeaveInfo> messages_;  // oldest first
    ReplyGate gate_{this};
};
