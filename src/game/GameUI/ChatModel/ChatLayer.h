#pragma once
#include <string>
#include <vector>

#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "engine/extension/EditBox.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/ChatData.h"
#include "net/CmdHandleDelegate.h"

class CCButton;

// Both tabs of the chat window: the public feed (channel 22, its team and
// all-server messages marked) or the all-server channel (1), nine a page,
// the newest at the bottom; pulling past the first row loads the next older
// page above, past the newest row the newest page again. Posts always go to
// the all-server channel. A sender's head opens his profile, a posted battle
// replays, a posted item opens its popup.
class ChatLayer : public engine::Layer,
                  public CmdHandleDelegate,
                  public engine::EditBoxDelegate,
                  public CCListViewDataSource,
                  public CCListViewDelegate,
                  public ItemInfoLayerDelegate,
                  public TabShownDelegate {
public:
    static constexpr int16_t kFeed = 22;
    static constexpr int16_t kAllServer = 1;
    static constexpr int16_t kTeam = 21;
    static constexpr int kPageSize = 9;
    static constexpr int kMaxLength = 60;
    static constexpr int kReplyPage = 2010;
    static constexpr int kReplyPost = 2008;
    static constexpr int kReplyReplay = 3010;
    static constexpr int kReplyReplayBody = 3041;
    static constexpr int16_t kReplayBattleType = 3;
    static constexpr float kBaseRow = 60;
    static constexpr float kListHeight = 210;
    static constexpr int kTagName = 1001;
    static constexpr int kTagStamp = 2001;
    static constexpr int kTagContent = 3001;
    static constexpr int kTagHead = 4001;
    static constexpr int kTagContentButton = 5001;
    static constexpr int kTagBackground = 6001;
    static constexpr engine::ccColor3B kBlue{0, 0, 255};

    ENGINE_CREATE_FUNC(ChatLayer)
    ~ChatLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void tabShown(TabModelLayer*, int tab) override { setChatType(tab); }

    void tableCellTouched(CCListView*, CCListViewCell*) override {}
    engine::Size cellSizeForTable(CCListView*) override { return cellSize_; }
    engine::Size tableCellSizeForIndex(CCListView* view, unsigned i) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView*) override { return static_cast<unsigned>(chats_.size()); }
    bool scrollViewDragStop(const engine::Point& offset, float threshold) override;
    void editBoxReturn(engine::EditBox*) override {}

    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    std::string loadTitle() override;
    void closeCurModelLayer() override;

    // Tab 0 reads the public feed, tab 1 the all-server channel; from page 0.
    void setChatType(int tab);
    void sendAction2010(int page);
    // The page of ChatData goes above the messages held.
    void loadChatList();
    void sendCallBack(engine::Object* sender);
    void headCallBack(engine::Object* sender);
    void contentCallBack(engine::Object* sender);

    // The content with the channel's mark while the feed is read.
    std::string getRelatedContent(const ChatInfo& m) const;
    float rowHeight(const ChatInfo& m) const;

    int16_t getChannel() const { return channel_; }
    int getPageIndex() const { return pageIndex_; }
    const std::vector<ChatInfo>& getChats() const { return chats_; }
    CCListView* getListView() const { return listView_; }
    engine::EditBox* getEditBox() const { return editBox_; }
    CCButton* getSendButton() const { return sendButton_; }
    ItemInfoLayer* getItemPopup() const { return popup_; }

private:
    void buildEditRow();
    const ChatInfo* chatAt(int row) const;

    int16_t channel_ = kFeed;
    int pageIndex_ = 0;
    int pages_ = 1;
    float marker_ = 0;
    bool fresh_ = false;  // the next page replaces the stored messages
    CCListView* listView_ = nullptr;
    engine::Size cellSize_;
    engine::EditBox* editBox_ = nullptr;
    CCButton* sendButton_ = nullptr;
    int clicked_ = -1;
    ChatInfo clickedChat_;  // the item the popup shows
    ItemInfoLayer* popup_ = nullptr;  // retained while open
    std::vector<ChatInfo> chats_;  // oldest first
    ReplyGate gate_{this};
};
