/*
 * Keeps a scrolling list populated with cells for the visible rows alone. Row starts are stored as
 * running sums in positions_; each scroll converts the container offset into a first and last row
 * by binary search, recycles cells outside that range and asks the data source for the rows
 * without a cell. cellsUsed_ (sorted by row), indices_ (the same rows as a set) and cellsFreed_
 * describe one state and have to change together. When the data changes, positions come first,
 * then the content size, then cell placement, since each step reads the one before.
 */
#include "CCKit/CCListView.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCKitTouch.h"
#include "engine/core/Touch.h"

using namespace engine;

TableViewFillColor* TableViewFillColor::create() {
    return createWithInit(new TableViewFillColor(), [](TableViewFillColor* l) { return l->init(); });
}

CCListView* CCListView::create(CCListViewDataSource* dataSource, const Size& viewSize, Node* container, float offsetY,
                               int tagIndex) {
    CCListView* v = createWithInit(new CCListView(), [&](CCListView* l) { return l->initWithViewSize(viewSize, container); });
    if (!v) return nullptr;
    v->offsetY_ = offsetY;
    v->tagIndex_ = tagIndex;
    v->dataSource_ = dataSource;
    // Needs the data source set above. oldDirection_ is still -1 here, so the size update also
    // applies offsetY_ as the starting offset.
    v->_updateCellPositions();
    v->_updateContentSize();
    return v;
}

CCListView* CCListView::create(CCListViewDataSource* dataSource, const Size& viewSize, int tagIndex) {
    return create(dataSource, viewSize, nullptr, -1, tagIndex);
}

CCListView::CCListView() {
    cellsUsed_ = Array::create();
    cellsUsed_->retain();
    cellsFreed_ = Array::create();
    cellsFreed_->retain();
}

CCListView::~CCListView() {
    safeRelease(touchedButton_);
    safeRelease(cellsUsed_);
    safeRelease(cellsFreed_);
}

bool CCListView::initWithViewSize(const Size& size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    cellsUsed_->removeAllObjects();
    cellsFreed_->removeAllObjects();
    indices_.clear();
    fillOrder_ = kFillBottomUp;
    setDirection(1);
    // Qualified because the list's own setDelegate hides the base one. The list is its own scroll
    // delegate, which is how offset changes reach scrollViewDidScroll.
    ScrollView::setDelegate(this);
    return true;
}

// Asks the data source anew on each call, so the result can differ from the number of rows in
// positions_ until the positions are rebuilt. Callers that index positions_ by it compare the
// sizes first.
unsigned CCListView::count() const { return dataSource_ ? dataSource_->numberOfCellsInTableView(const_cast<CCListView*>(this)) : 0; }

void CCListView::setVerticalFillOrder(int order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    if (cellsUsed_->count() > 0) reloadData();
}

void CCListView::setFillType(int type) {
    fillType_ = type;
    if (type == 1 && !fillLayer_) {
        fillLayer_ = TableViewFillColor::create();
        fillLayer_->setContentSize(Size());
        addChild(fillLayer_);
    }
}

// Stores n + 1 entries so that row i spans positions_[i] to positions_[i + 1]. Heights 40, 60 and
// 50 give 0, 40, 100, 150, the last being the total length.
void CCListView::_updateCellPositions() {
    const unsigned n = count();
    positions_.assign(n + 1, 0);
    float total = 0;
    for (unsigned i = 0; i < n; ++i) {
        positions_[i] = total;
        const Size s = dataSource_->tableCellSizeForIndex(this, i);
        total += vertical() ? s.height : s.width;
    }
    positions_[n] = total;
}

void CCListView::_updateContentSize() {
    const unsigned n = count();
    Size size;
    if (n > 0 && positions_.size() == n + 1) {
        const float total = positions_[n];
        size = vertical() ? Size(viewSize_.width, total) : Size(total, viewSize_.height);
    }
    setContentSize(size);
    // The offset is reset only when the direction differs from the last layout, so an insertion
    // keeps the scroll position; reloadData sets oldDirection_ to -1 to force a reset.
    if (oldDirection_ != direction_) {
        if (direction_ == 0) {
            setContentOffset(Point(0, 0), false);
        } else {
            float y = offsetY_;
            // An offsetY_ of -1 means no chosen start. Content no taller than the view ignores a
            // chosen one too.
            if (offsetY_ == -1 || size.height <= viewSize_.height) y = minContainerOffset().y;
            setContentOffset(Point(0, y), false);
        }
        oldDirection_ = direction_;
    }
}

Point CCListView::_offsetFromIndex(unsigned i) const {
    if (i >= positions_.size()) return Point();
    Point p = vertical() ? Point(0, positions_[i]) : Point(positions_[i], 0);
    // Positions count from row 0, while y grows upward, so top-down order mirrors them. With
    // heights 40, 60, 50 (total 150), row 0 lands at 150 - 0 - 40 = 110 and row 2 at 150 - 100 -
    // 50 = 0.
    if (vertical() && fillOrder_ == kFillTopDown && dataSource_) {
        const Size s = dataSource_->tableCellSizeForIndex(const_cast<CCListView*>(this), i);
        p.y = container_->getContentSize().height - p.y - s.height;
    }
    return p;
}

// Returns 0 for a point before the first row and kNone for one past the last or for an empty list.
// With starts 0, 40, 100, 150, a search for 70 hits row 1 at once; 200 pushes low to 3 and gives
// kNone; -5 pushes high to -1 and gives 0. A shared edge goes to whichever row is tested first, so
// 40 gives row 1.
unsigned CCListView::_indexFromOffset(Point offset) const {
    const unsigned n = positions_.empty() ? 0 : static_cast<unsigned>(positions_.size() - 1);
    if (n == 0) return kNone;
    if (vertical() && fillOrder_ == kFillTopDown) offset.y = container_->getContentSize().height - offset.y;
    const float search = vertical() ? offset.y : offset.x;
    int low = 0, high = static_cast<int>(n) - 1;
    while (high >= low) {
        const int mid = low + (high - low) / 2;
        const float start = positions_[mid], end = positions_[mid + 1];
        if (search >= start && search <= end) return static_cast<unsigned>(mid);
        if (search < start)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return low <= 0 ? 0 : kNone;
}

void CCListView::scrollViewDidScroll(ScrollView*) {
    const unsigned n = count();
    // A row count that no longer matches positions_ would make the lookups below read the wrong
    // rows, so nothing happens until the positions are rebuilt.
    if (n == 0 || positions_.size() != n + 1) return;
    if (listDelegate_) listDelegate_->scrollViewDidScroll(this);
    RetainGuard<CCListView> keep(this);
    // The scale is a divisor below; zero is replaced by 1.
    const float sx = container_->getScaleX() != 0 ? container_->getScaleX() : 1;
    const float sy = container_->getScaleY() != 0 ? container_->getScaleY() : 1;
    // The negated container offset is the view's lower left corner in the content. Top-down order
    // starts at the view's upper edge instead: with content 150, view 100 and offset -50, the
    // edges 150 and 50 mirror to 0 and 100, so rows 0 and 1 of heights 40 and 60 are shown.
    Point offset = getContentOffset() * -1;
    const bool topDown = vertical() && fillOrder_ == kFillTopDown;
    if (topDown) offset.y += viewSize_.height / sy;
    unsigned first = _indexFromOffset(offset);
    if (first == kNone) first = n - 1;
    if (topDown)
        offset.y -= viewSize_.height / sy;
    else
        offset.y += viewSize_.height / sy;
    offset.x += viewSize_.width / sx;
    unsigned last = _indexFromOffset(offset);
    if (last == kNone) last = n - 1;

    // Cells are sorted by row, so trimming from each end can stop at the first cell inside the
    // range. moveCellOutOfSight takes the cell out of cellsUsed_, which is what lets these loops
    // end.
    while (cellsUsed_->count() > 0) {
        auto* cell = static_cast<CCListViewCell*>(cellsUsed_->objectAtIndex(0));
        if (cell->getIdx() >= first) break;
        moveCellOutOfSight(cell);
    }
    while (cellsUsed_->count() > 0) {
        auto* cell = static_cast<CCListViewCell*>(cellsUsed_->lastObject());
        if (cell->getIdx() > n - 1 || cell->getIdx() <= last) break;
        moveCellOutOfSight(cell);
    }
    for (unsigned i = first; i <= last && i < n; ++i)
        if (!indices_.count(i)) updateCellAtIndex(i);
}

void CCListView::setIndexForCell(unsigned i, CCListViewCell* cell) {
    // _offsetFromIndex gives a lower left corner, so the anchor has to be there as well.
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(_offsetFromIndex(i));
    cell->setIdx(i);
}

// The cell must already carry its row index, which decides its place in cellsUsed_. Callers hold a
// reference, because leaving the old parent or cellsFreed_ may drop the last one.
void CCListView::addCellIfNecessary(CCListViewCell* cell) {
    if (cell->getParent() != container_) {
        cell->removeFromParent();
        container_->addChild(cell);
    }
    // Back in use: no longer waiting for reuse.
    cellsFreed_->removeObject(cell);
    if (!cellsUsed_->containsObject(cell)) {
        unsigned at = 0;
        while (at < cellsUsed_->count() &&
               static_cast<CCListViewCell*>(cellsUsed_->objectAtIndex(at))->getIdx() < cell->getIdx())
            ++at;
        cellsUsed_->insertObject(cell, at);
    } else {
        // A cell already in use may have been given another row, so the order is restored by
        // sorting.
        cellsUsed_->sort([](Object* a, Object* b) {
            return static_cast<CCListViewCell*>(a)->getIdx() < static_cast<CCListViewCell*>(b)->getIdx();
        });
    }
    // Rebuilt in full so that a former index of a re-used cell does not linger.
    indices_.clear();
    for (CCListViewCell* c : each<CCListViewCell>(cellsUsed_)) indices_.insert(c->getIdx());
}

// The delegate is told while the cell still has its row and parent. The index must leave indices_
// before reset() overwrites it with kNoIndex, and touchedCell_ is cleared because it holds no
// reference.
void CCListView::moveCellOutOfSight(CCListViewCell* cell) {
    RetainGuard<CCListViewCell> keep(cell);
    if (listDelegate_) listDelegate_->tableCellWillRecycle(this, cell);
    if (!cellsFreed_->containsObject(cell)) cellsFreed_->addObject(cell);
    cellsUsed_->removeObject(cell);
    indices_.erase(cell->getIdx());
    if (touchedCell_ == cell) touchedCell_ = nullptr;
    cell->reset();
    if (cell->getParent() == container_) container_->removeChild(cell, true);
}

void CCListView::updateCellAtIndex(unsigned i) {
    const unsigned n = count();
    if (i == kNone || i >= n || !dataSource_) return;
    // Recycling the old cell first lets the data source get it straight back from dequeueCell. Row
    // sizes are not measured again here; that takes reloadData.
    if (CCListViewCell* old = cellAtIndex(i)) moveCellOutOfSight(old);
    CCListViewCell* cell = dataSource_->tableCellAtIndex(this, i);
    if (!cell) return;
    RetainGuard<CCListViewCell> keep(cell);
    setIndexForCell(i, cell);
    addCellIfNecessary(cell);
}

// The data source must already contain the new row, because both the bounds check and the
// positions use its current count.
void CCListView::insertCellAtIndex(unsigned i) {
    const unsigned n = count();
    if (i == kNone || i >= n || !dataSource_) return;
    _updateCellPositions();
    // Makes room for the new index: with rows 2, 3, 4 in use, inserting at 3 leaves 2, 4, 5.
    for (CCListViewCell* c : each<CCListViewCell>(cellsUsed_))
        if (c->getIdx() >= i) c->setIdx(c->getIdx() + 1);
    // addCellIfNecessary rebuilds the set again, but it runs only if the data source returns a
    // cell.
    indices_.clear();
    for (CCListViewCell* c : each<CCListViewCell>(cellsUsed_)) indices_.insert(c->getIdx());
    if (CCListViewCell* cell = dataSource_->tableCellAtIndex(this, i)) {
        RetainGuard<CCListViewCell> keep(cell);
        setIndexForCell(i, cell);
        addCellIfNecessary(cell);
    }
    _updateContentSize();
    // Top-down rows hang from the container's top, which has moved.
    for (CCListViewCell* c : each<CCListViewCell>(cellsUsed_)) setIndexForCell(c->getIdx(), c);
}

// Does nothing for a row without a cell. The data source must have dropped the row already, since
// the positions are recomputed from it before later cells move down by one.
void CCListView::removeCellAtIndex(unsigned i) {
    CCListViewCell* cell = cellAtIndex(i);
    if (!cell) return;
    moveCellOutOfSight(cell);
    _updateCellPositions();
    for (CCListViewCell* c : each<CCListViewCell>(cellsUsed_))
        if (c->getIdx() > i) setIndexForCell(c->getIdx() - 1, c);
    indices_.clear();
    for (CCListViewCell* c : each<CCListViewCell>(cellsUsed_)) indices_.insert(c->getIdx());
}

CCListViewCell* CCListView::cellAtIndex(unsigned i) const {
    if (!indices_.count(i)) return nullptr;
    for (CCListViewCell* c : each<CCListViewCell>(cellsUsed_))
        if (c->getIdx() == i) return c;
    return nullptr;
}

CCListViewCell* CCListView::dequeueCell() {
    if (cellsFreed_->count() == 0) return nullptr;
    auto* cell = static_cast<CCListViewCell*>(cellsFreed_->objectAtIndex(0));
    // The array may hold the last reference; retain with autorelease keeps the cell alive until
    // the caller has placed it.
    cell->retain();
    cell->autorelease();
    cellsFreed_->removeObjectAtIndex(0);
    return cell;
}

// Recycles all cells, measures the rows again, returns to the starting offset and then fills the
// view by calling the scroll handler directly. An empty list stops after the recycling and
// resizing.
void CCListView::reloadData() {
    RetainGuard<CCListView> keep(this);
    oldDirection_ = -1;
    while (cellsUsed_->count() > 0) moveCellOutOfSight(static_cast<CCListViewCell*>(cellsUsed_->lastObject()));
    indices_.clear();
    touchedCell_ = nullptr;
    _updateCellPositions();
    _updateContentSize();
    if (count() > 0) scrollViewDidScroll(this);
}

void CCListView::setTouchedButton(CCButton* b) {
    // Retaining before releasing keeps the button alive when the same one is set again.
    if (b) b->retain();
    safeRelease(touchedButton_);
    touchedButton_ = b;
}

void CCListView::forgetTouchedCell() {
    if (touchedCell_ && listDelegate_) listDelegate_->tableCellUnhighlight(this, touchedCell_);
    touchedCell_ = nullptr;
}

bool CCListView::ccTouchBegan(Touch* touch, Event* event) {
    if (!isVisible()) {
        releaseTouches();
        return false;
    }
    if (!isVisibleUpToRoot(this)) return false;
    const bool accepted = ScrollView::ccTouchBegan(touch, event);
    // touches_ belongs to the base class, so it is read after the base call. One finger picks a
    // row; a second makes the gesture something other than a tap and drops it.
    if (touches_.size() == 1) {
        const unsigned i = _indexFromOffset(container_->convertTouchToNodeSpace(touch));
        touchedCell_ = i == kNone ? nullptr : cellAtIndex(i);
        if (touchedCell_ && listDelegate_) listDelegate_->tableCellHighlight(this, touchedCell_);
    } else if (touchedCell_) {
        forgetTouchedCell();
    }
    if (accepted && touchedCell_ && touchedCell_->getChildrenCount() > 0) {
        setTouchedButton(nullptr);
        // Buttons are offered the touch in child order until one reports itself touched;
        // touchedButton_ then gets the matching end or cancel.
        for (Node* child : each<Node>(touchedCell_->getChildren())) {
            auto* button = dynamic_cast<CCButton*>(child);
            if (!button) continue;
            button->ccTouchBegan(touch, event);
            setTouchedButton(button);
            if (button->getIsTouched()) break;
        }
    }
    return accepted;
}

void CCListView::ccTouchMoved(Touch* touch, Event* event) {
    if (!canMove_) return;
    ScrollView::ccTouchMoved(touch, event);
    // Once the finger has dragged, the gesture is a scroll: row and button are let go so that
    // lifting the finger does not trigger them.
    if (touchedCell_ && isTouchMoved()) {
        forgetTouchedCell();
        if (touchedButton_) {
            RetainGuard<CCButton> keep(touchedButton_);
            touchedButton_->ccTouchCancelled(touch, event);
            setTouchedButton(nullptr);
        }
    }
}

void CCListView::ccTouchEnded(Touch* touch, Event* event) {
    RetainGuard<CCListView> keep(this);
    if (isVisible()) {
        if (touchedCell_ && viewRect().containsPoint(touch->getLocation())) {
            // The callbacks may reload the list, which clears touchedCell_ and recycles the cell;
            // the local pointer and guard keep it usable for the tint below.
            CCListViewCell* cell = touchedCell_;
            RetainGuard<CCListViewCell> keepCell(cell);
            if (listDelegate_) listDelegate_->tableCellUnhighlight(this, cell);
            if (listDelegate_) listDelegate_->tableCellTouched(this, cell);
            if (fillType_ && fillLayer_) {
                const ccColor4B c = TableViewFillColor::kColor;
                fillLayer_->setPosition(cell->getPosition());
                fillLayer_->setContentSize(cell->getContentSize());
                fillLayer_->setColor({c.r, c.g, c.b});
                fillLayer_->setOpacity(c.a);
            }
        }
        if (touchedButton_) {
            RetainGuard<CCButton> keepButton(touchedButton_);
            touchedButton_->ccTouchEnded(touch, event);
            setTouchedButton(nullptr);
        }
        touchedCell_ = nullptr;
    }
    // Set before the base call so that the base handler runs with the delegate's decision in
    // place.
    if (listDelegate_ && listDelegate_->scrollViewDragStop(getContentOffset(), offsetH_)) stopScroll_ = true;
    ScrollView::ccTouchEnded(touch, event);
}

void CCListView::ccTouchCancelled(Touch* touch, Event* event) {
    ScrollView::ccTouchCancelled(touch, event);
    forgetTouchedCell();
    if (touchedButton_) {
        RetainGuard<CCButton> keep(touchedButton_);
        touchedButton_->ccTouchCancelled(touch, event);
        setTouchedButton(nullptr);
    }
}
