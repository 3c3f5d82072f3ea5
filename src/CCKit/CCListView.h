/*
 * Declares a recycling list together with the two interfaces it depends on: a data source that
 * answers how many rows there are, how large they are and which cell shows each, and a delegate
 * that hears about touches, recycling and the end of a drag. The list stores plain pointers to
 * both and does not delete them, so they must stay valid while set. Setting either one does not
 * refresh the rows; reloadData does.
 */
#pragma once
#include <set>
#include <vector>

#include "CCKit/CCListViewCell.h"
#include "CCKit/ScrollView.h"
#include "engine/base/Array.h"

class CCButton;
class CCListView;

class CCListViewDataSource {
public:
    virtual ~CCListViewDataSource() = default;
    // Override this for rows of differing size; otherwise each row gets the uniform
    // cellSizeForTable.
    virtual engine::Size tableCellSizeForIndex(CCListView* view, unsigned) { return cellSizeForTable(view); }
    virtual engine::Size cellSizeForTable(CCListView*) { return engine::Size(); }
    // Called when a row needs a cell. An implementation can take one from dequeueCell and create a
    // new one when that returns null; returning null here leaves the row blank.
    virtual CCListViewCell* tableCellAtIndex(CCListView*, unsigned) { return nullptr; }
    // When this number changes, call reloadData, or insertCellAtIndex or removeCellAtIndex for a
    // single row; scrolling does nothing while it disagrees with the stored positions.
    virtual unsigned numberOfCellsInTableView(CCListView*) { return 0; }
};

class CCListViewDelegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}
    // Follows tableCellUnhighlight for the same cell, and only if the finger is lifted inside the
    // view without the row having been dropped.
    virtual void tableCellTouched(CCListView*, CCListViewCell*) {}
    virtual void tableCellHighlight(CCListView*, CCListViewCell*) {}
    virtual void tableCellUnhighlight(CCListView*, CCListViewCell*) {}
    virtual void tableCellWillRecycle(CCListView*, CCListViewCell*) {}
    // Asked when a touch ends, with the current content offset and the list's offsetH. Returning
    // true sets stopScroll_.
    virtual bool scrollViewDragStop(const engine::Point& /*offset*/, float /*offsetH*/) { return false; }
};

// Tint of the last touched row.
class TableViewFillColor : public engine::LayerColor {
public:
    static constexpr engine::ccColor4B kColor{100, 200, 254, 80};
    static TableViewFillColor* create();
    bool init() override { return initWithColor(kColor); }
};

// Table view: rows of varying size from a data source; only the visible
// rows exist, rows leaving the view are recycled. Touches reach the buttons
// of the touched row.
class CCListView : public ScrollView, public ScrollViewDelegate {
public:
    // Equal to CCListViewCell::kNoIndex, so the index of an idle cell is also "no row" to the
    // list.
    static constexpr unsigned kNone = UINT_MAX;
    // Row 0 sits at the top of the content; with kFillBottomUp it sits at y 0 and later rows go
    // upward.
    static constexpr int kFillTopDown = 0;
    static constexpr int kFillBottomUp = 1;

    static CCListView* create(CCListViewDataSource* dataSource, const engine::Size& viewSize, engine::Node* container,
                              float offsetY, int tagIndex);
    static CCListView* create(CCListViewDataSource* dataSource, const engine::Size& viewSize, int tagIndex);
    CCListView();
    ~CCListView() override;
    bool initWithViewSize(const engine::Size& size, engine::Node* container) override;

    virtual int getTagIndex() const { return tagIndex_; }
    virtual void setTagIndex(int v) { tagIndex_ = v; }
    virtual bool getCanMove() const { return canMove_; }
    // False ignores finger movement altogether, so a drag neither scrolls nor drops the touched
    // row, and lifting the finger inside the view still counts as touching it.
    virtual void setCanMove(bool v) { canMove_ = v; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override {}

    CCListViewDataSource* getDataSource() const { return dataSource_; }
    void setDataSource(CCListViewDataSource* ds) { dataSource_ = ds; }
    CCListViewDelegate* getDelegate() const { return listDelegate_; }
    // Hides the base setter on purpose of type: the base delegate remains the list itself, which
    // forwards scrolling to this one.
    void setDelegate(CCListViewDelegate* d) { listDelegate_ = d; }
    int getVerticalFillOrder() const { return fillOrder_; }
    void setVerticalFillOrder(int order);
    // Takes effect when the starting offset is next applied, as in reloadData, not at once.
    void setOffsetY(float v) { offsetY_ = v; }
    float getOffsetY() const { return offsetY_; }
    void setOffsetH(float v) { offsetH_ = v; }
    float getOffsetH() const { return offsetH_; }
    void setFillType(int type);
    int getFillType() const { return fillType_; }
    TableViewFillColor* getFillLayer() const { return fillLayer_; }

    void reloadData();
    void updateCellAtIndex(unsigned i);
    void insertCellAtIndex(unsigned i);
    void removeCellAtIndex(unsigned i);
    CCListViewCell* cellAtIndex(unsigned i) const;
    CCListViewCell* dequeueCell();

    // Rows in use, sorted by index; rows waiting for reuse.
    engine::Array* getCellsUsed() const { return cellsUsed_; }
    engine::Array* getCellsFreed() const { return cellsFreed_; }
    const std::vector<float>& getCellPositions() const { return positions_; }

    void _updateCellPositions();
    void _updateContentSize();
    engine::Point _offsetFromIndex(unsigned i) const;
    unsigned _indexFromOffset(engine::Point offset) const;

private:
    unsigned count() const;
    // Direction 0 is horizontal; other values lay rows out vertically.
    bool vertical() const { return direction_ != 0; }
    void setIndexForCell(unsigned i, CCListViewCell* cell);
    void addCellIfNecessary(CCListViewCell* cell);
    void moveCellOutOfSight(CCListViewCell* cell);
    void forgetTouchedCell();
    void setTouchedButton(CCButton* b);

    // Not retained; cleared when the cell is recycled.
    CCListViewCell* touchedCell_ = nullptr;
    std::vector<float> positions_;
    // Rows that have a cell in cellsUsed_, for a quick test without walking the array.
    std::set<unsigned> indices_;
    engine::Array* cellsUsed_ = nullptr;
    engine::Array* cellsFreed_ = nullptr;
    CCListViewDataSource* dataSource_ = nullptr;
    CCListViewDelegate* listDelegate_ = nullptr;
    // Direction at the last layout; -1 matches none and so forces the starting offset.
    int oldDirection_ = -1;
    int tagIndex_ = 0;
    bool canMove_ = true;
    float offsetY_ = -1;
    float offsetH_ = 100;
    TableViewFillColor* fillLayer_ = nullptr;
    int fillType_ = 0;
    CCButton* touchedButton_ = nullptr;  // retained
    int fillOrder_ = kFillBottomUp;
};
