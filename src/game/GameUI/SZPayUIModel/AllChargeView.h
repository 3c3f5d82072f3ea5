/*
 * Collects a prepaid card's type, value, number and password for one payment. The layer implements
 * the list source and delegate interfaces itself, so the same table callbacks serve both drop-down
 * lists and take the view they are asked about. The choices are kept in cardType_ and cardValue_,
 * while the typed text stays in the two edit boxes. Requests and answers are paired through gate_,
 * and the product comes from window_.
 */
#pragma once
#include <vector>

#include "CCKit/CCListView.h"
#include "engine/core/Layer.h"
#include "engine/extension/EditBox.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class SZPayUIModel;
class CCButton;

// The phone-card tab: card type and value chosen from two drop-down lists,
// card number and password typed, then paid with 30008.
class AllChargeView : public engine::Layer,
                      public CmdHandleDelegate,
                      public engine::EditBoxDelegate,
                      public CCListViewDataSource,
                      public CCListViewDelegate {
public:
    static constexpr int kTypeList = 1;
    static constexpr int kValueList = 2;

    static AllChargeView* create(SZPayUIModel* window);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    // Both lists share one cell size, so the view is ignored.
    engine::Size cellSizeForTable(CCListView*) override { return engine::Size(140, 20); }
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned index) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    void tableCellTouched(CCListView* view, CCListViewCell* cell) override;

    // The values of a card type (empty for none).
    static const std::vector<int>& valuesOf(int type);
    void openTypeList(engine::Object* sender = nullptr);
    void openValueList(engine::Object* sender = nullptr);
    void chooseType(int type);
    void chooseValue(int index);
    void closeLists();
    void payEvent(engine::Object* sender = nullptr);

    int getCardType() const { return cardType_; }
    int getCardValue() const { return cardValue_; }
    engine::EditBox* getNumberBox() const { return number_; }
    engine::EditBox* getPasswordBox() const { return password_; }
    // Any value other than kTypeList gives the value list. The result is null while that list is
    // closed.
    CCListView* getList(int which) const { return which == kTypeList ? typeList_ : valueList_; }

private:
    explicit AllChargeView(SZPayUIModel* window) : window_(window) {}
    CCListView* openList(int which, float x);

    // Plain pointer back to the window, which makes this layer and adds it as a child; the
    // constructor takes no reference.
    SZPayUIModel* window_;
    int cardType_ = -1;
    int cardValue_ = 0;  // 0: none chosen
    CCListView* typeList_ = nullptr;   // child while open
    CCListView* valueList_ = nullptr;  // child while open
    engine::EditBox* number_ = nullptr;
    engine::EditBox* password_ = nullptr;
    engine::LabelTTF* typeLabel_ = nullptr;
    engine::LabelTTF* valueLabel_ = nullptr;
    ReplyGate gate_{this};
};
