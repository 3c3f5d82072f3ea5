#pragma once
#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
struct EmailInfo;
namespace engine {
class LabelTTF;
}

// The system mail tab: the mails of the last list, each with an item, an
// amount or neither; touching a mail not yet received receives it, the
// header's button receives them all. Received rows turn grey.
class EmailLayer : public engine::Layer, public CmdHandleDelegate, public CCListViewDataSource, public CCListViewDelegate {
public:
    static constexpr int kReplyList = 2019;
    static constexpr int kReplyReceive = 2020;
    static constexpr uint8_t kReceiveOne = 1;
    static constexpr uint8_t kReceiveAll = 2;
    static constexpr float kRowHeight = 70;
    static constexpr int kTagBackground = 300;
    static constexpr int kTagIcon = 4000;
    static constexpr int kTagStatus = 5000;
    static constexpr int kTagAmount = 6000;
    static constexpr int kTagHeading = 7000;
    static constexpr int kTagCorner = 8000;
    static constexpr int kTagBody = 9000;

    ENGINE_CREATE_FUNC(EmailLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void tableCellTouched(CCListView* view, CCListViewCell* cell) override;
    engine::Size cellSizeForTable(CCListView*) override { return cellSize_; }
    engine::Size tableCellSizeForIndex(CCListView* view, unsigned i) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView*) override;

    // The rows of EmailData, or the empty list's text.
    void loadEmailList();
    void receiveAllCallBack(engine::Object* sender);
    // Receives the mail of a row (nothing for one received already).
    void receive(unsigned row);

    // The height of a row with this body text.
    static float rowHeight(const std::string& body, float cellWidth);

    CCListView* getListView() const { return listView_; }
    CCButton* getReceiveAllButton() const { return receiveAll_; }
    engine::LabelTTF* getEmptyLabel() const { return emptyLabel_; }

private:
    EmailInfo* mailAt(unsigned row) const;

    CCListView* listView_ = nullptr;
    CCButton* receiveAll_ = nullptr;
    engine::LabelTTF* emptyLabel_ = nullptr;
    engine::Size cellSize_;
    uint8_t operation_ = 0;
    int row_ = -1;
    ReplyGate gate_{this};
};
