/*
 * Declares a node that is data source, scroll delegate and touch delegate for the table view it
 * points to, so row questions, scroll reports and taps all arrive at one object. Rows are cell
 * pointers in a vector: the add, insert, update and remove calls work by cell or position, and the
 * count is read straight from that vector. A tap goes out through the target and selector pair,
 * which both start as null and are set separately.
 */
#pragma once
#include <vector>

#include "CCKit/CCListView.h"
#include "engine/base/Selector.h"
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

// A row of the list widget; it draws nothing of its own.
class CCMyListViewCell : public CCListViewCell {
public:
    void draw() override {}
};

// Scrolling list of rows built up front: a vertical top-down table view in
// a display box that keeps its scroll position when the rows are rebuilt and
// reports a tapped row to a target and selector. The widget owns one
// reference of each cell.
class CCMyListView : public engine::Node,
                     public CCListViewDataSource,
                     public CCListViewDelegate,
                     public engine::TouchDelegate {
public:
    static CCMyListView* create(const char* background, const engine::Size& size, float visibleCount,
                                const std::vector<CCListViewCell*>* cells);
    CCMyListView();
    ~CCMyListView() override;
    bool initWithBg(const char* background, const engine::Size& size, float visibleCount,
                    const std::vector<CCListViewCell*>* cells);

    void tableCellTouched(CCListView* view, CCListViewCell* cell) override;
    engine::Size cellSizeForTable(CCListView* view) override;
    engine::Size tableCellSizeForIndex(CCListView* view, unsigned i) override;
    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    unsigned numberOfCellsInTableView(CCListView* view) override;
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override;
    virtual void registerWithTouchDispatcher();
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    virtual engine::Object* getTargetOftableCellTouchedTarget() const { return target_; }
    // Only the pointer is stored and no reference is taken here, so the target's lifetime stays
    // with whoever sets it.
    virtual void setTargetOftableCellTouchedTarget(engine::Object* t) { target_ = t; }
    virtual engine::ObjectSelector getSelectorOftableCellTouchedTarget() const { return selector_; }
    virtual void setSelectorOftableCellTouchedTarget(engine::ObjectSelector s) { selector_ = s; }
    virtual float getCountOfVisibleCell() const { return countOfVisibleCell_; }
    virtual engine::Size getSizeOfCell() const { return sizeOfCell_; }
    virtual CCListView* getListView() const { return listView_; }
    virtual engine::Point getLastPos() const { return lastPos_; }
    virtual void setLastPos(const engine::Point& p) { lastPos_ = p; }
    virtual engine::Rect getDisplayBox() const { return displayBox_; }
    virtual void setDisplayBox(const engine::Rect& r);
    virtual int getTouchPriority() const { return touchPriority_; }
    // Stores the number and nothing more: no registration is touched here, so a later change does
    // not by itself move a delegate that is already registered.
    virtual void setTouchPriority(int p) { touchPriority_ = p; }

    void onEnter() override;
    void onExit() override;

    bool addCell(CCListViewCell* cell);
    bool insertAtIndex(CCListViewCell* cell, int i);
    bool updateCell(CCListViewCell* cell, int i);
    bool removeCellAtIndex(int i);
    void removeAllCell();
    // The index is unsigned here but an int in the insert, update and remove calls; a negative int
    // passed in arrives as a very large number.
    CCListViewCell* getCellAtIndex(unsigned i) const;
    unsigned getCellCount() const { return static_cast<unsigned>(cells_.size()); }
    void redrawList();

private:
    static void dropCell(CCListViewCell* cell);

    engine::Object* target_ = nullptr;
    engine::ObjectSelector selector_ = nullptr;
    // A float, so that part of a row can count as visible. There is a getter but no setter;
    // callers give their number to create or initWithBg.
    float countOfVisibleCell_ = 5.0f;
    engine::Size sizeOfCell_;
    CCListView* listView_ = nullptr;
    engine::Point lastPos_{0, 1.0f};
    engine::Rect displayBox_;
    bool busy_ = false;
    std::vector<CCListViewCell*> cells_;
    int touchPriority_ = -128;
};
