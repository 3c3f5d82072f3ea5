/*
 * Shows a vector of ready-made cells through an inner CCListView, for which this class is both
 * data source and delegate. The vector takes over one reference per cell from the caller and gives
 * it up in dropCell. Adding, inserting and removing single cells change the vector alone, so
 * redrawList must follow to show the result; updateCell and removeAllCell refresh the inner list
 * themselves. Touches arrive at this node, which offers them to the cells first and to the inner
 * list after them.
 */
#include "game/GameUI/common/CCMyListView.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/support/FileUtils.h"

using namespace engine;

CCMyListView* CCMyListView::create(const char* background, const Size& size, float visibleCount,
                                   const std::vector<CCListViewCell*>* cells) {
    return createWithInit(new CCMyListView(),
                          [&](CCMyListView* l) { return l->initWithBg(background, size, visibleCount, cells); });
}

CCMyListView::CCMyListView() = default;

CCMyListView::~CCMyListView() {
    for (CCListViewCell* cell : cells_) dropCell(cell);
}

// Empties the cell before giving up the list's reference, so a cell that something else still
// holds loses its children as well.
void CCMyListView::dropCell(CCListViewCell* cell) {
    cell->removeAllChildren();
    cell->release();
}

bool CCMyListView::initWithBg(const char* background, const Size& size, float visibleCount,
                              const std::vector<CCListViewCell*>* cells) {
    // Null entries are left out here and refused by the adding methods, so cells_ holds no null
    // and the loops over it need no check.
    if (cells)
        for (CCListViewCell* cell : *cells)
            if (cell) cells_.push_back(cell);
    setContentSize(size);
    if (background && *background) {
        const std::string path = FileUtils::shared().fullPathForFilename(background);
        if (NineSliceSprite* bg = NineSliceSprite::create(path, size)) {
            bg->setPosition(size.width / 2, size.height / 2);
            addChild(bg);
        }
    }
    displayBox_ = Rect(0, 0, size.width, size.height);
    countOfVisibleCell_ = visibleCount;
    // A size of 200 by 240 with 4 visible cells gives rows of 200 by 60. A count of 0 or less
    // gives one row of full height instead of a division by zero.
    sizeOfCell_ = Size(size.width, visibleCount > 0 ? size.height / visibleCount : size.height);
    listView_ = CCListView::create(this, size, 0);
    listView_->setDirection(1);
    listView_->setVerticalFillOrder(CCListView::kFillTopDown);
    listView_->setDelegate(this);
    addChild(listView_);
    if (!cells_.empty()) redrawList();
    return true;
}

// Only the numbers change here; the inner list takes the new size and position at the next
// redrawList.
void CCMyListView::setDisplayBox(const Rect& r) {
    displayBox_ = r;
    sizeOfCell_ = Size(r.size.width, countOfVisibleCell_ > 0 ? r.size.height / countOfVisibleCell_ : r.size.height);
}

bool CCMyListView::addCell(CCListViewCell* cell) {
    if (!cell) return false;
    cells_.push_back(cell);
    return true;
}

// With 3 cells, -1 and 3 append, 0 to 2 insert before that cell, and -2 or 4 are refused. When
// false is returned the list has not taken the reference, so it remains the caller's.
bool CCMyListView::insertAtIndex(CCListViewCell* cell, int i) {
    if (!cell) return false;
    const int n = static_cast<int>(cells_.size());
    if (i == -1 || i == n) {
        cells_.push_back(cell);
        return true;
    }
    if (i < 0 || i > n) return false;
    cells_.insert(cells_.begin() + i, cell);
    return true;
}

bool CCMyListView::updateCell(CCListViewCell* cell, int i) {
    if (!cell || cells_.empty()) return false;
    if (i == -1) i = static_cast<int>(cells_.size()) - 1;
    if (i < 0 || i >= static_cast<int>(cells_.size())) return false;
    CCListViewCell* old = cells_[i];
    cells_[i] = cell;
    // Passing the cell that is already there must not release it, since the list goes on using it.
    if (old != cell) dropCell(old);
    // Comes after the swap, because the inner list fetches the cell through tableCellAtIndex,
    // which reads cells_.
    listView_->updateCellAtIndex(static_cast<unsigned>(i));
    return true;
}

bool CCMyListView::removeCellAtIndex(int i) {
    if (cells_.empty()) return false;
    if (i == -1) i = static_cast<int>(cells_.size()) - 1;
    if (i < 0 || i >= static_cast<int>(cells_.size())) return false;
    CCListViewCell* old = cells_[i];
    cells_.erase(cells_.begin() + i);
    dropCell(old);
    return true;
}

void CCMyListView::removeAllCell() {
    // Emptying cells_ first means that code running while the cells are dropped, and the reload
    // afterwards, see a list of length 0.
    std::vector<CCListViewCell*> cells;
    cells.swap(cells_);
    for (CCListViewCell* cell : cells) dropCell(cell);
    listView_->reloadData();
}

CCListViewCell* CCMyListView::getCellAtIndex(unsigned i) const { return i < cells_.size() ? cells_[i] : nullptr; }

// Reloads and keeps the scroll position where it still fits. With a view of 240 and content of 360
// the top is at offset -120, and a last position of -60 is kept, as 300 covers the view. If the
// content shrinks to 180, -60 + 180 = 120 falls short, so the list goes to its top at 60.
void CCMyListView::redrawList() {
    // Makes scrollViewDidScroll ignore the movements caused by the reload, which would otherwise
    // overwrite lastPos_ before it is used below.
    busy_ = true;
    listView_->reloadData();
    listView_->setViewSize(displayBox_.size);
    listView_->setPosition(displayBox_.origin);
    busy_ = false;
    const float h = listView_->getViewSize().height;
    const float c = listView_->getContentSize().height;
    const float y = lastPos_.y;
    Point offset(0, h - c);
    if (y + c >= h && y <= 0) offset = lastPos_;
    listView_->setContentOffset(offset, false);
}

unsigned CCMyListView::numberOfCellsInTableView(CCListView*) { return static_cast<unsigned>(cells_.size()); }

CCListViewCell* CCMyListView::tableCellAtIndex(CCListView*, unsigned i) {
    CCListViewCell* cell = getCellAtIndex(i);
    // Set at each fetch, because inserting or removing a cell shifts the index of those after it.
    if (cell) cell->setIdx(i);
    return cell;
}

Size CCMyListView::tableCellSizeForIndex(CCListView*, unsigned i) {
    CCListViewCell* cell = getCellAtIndex(i);
    if (!cell) return sizeOfCell_;
    const Size s = cell->getContentSize();
    // A cell with a size of its own keeps it, so rows may differ in height; if either side is 0
    // the default size applies.
    return s.width == 0 || s.height == 0 ? sizeOfCell_ : s;
}

Size CCMyListView::cellSizeForTable(CCListView*) { return sizeOfCell_; }

void CCMyListView::tableCellTouched(CCListView*, CCListViewCell* cell) {
    if (target_ && selector_) (target_->*selector_)(cell);
}

void CCMyListView::scrollViewDidScroll(ScrollView*) {
    // listView_ is still null while CCListView::create runs, hence the second check.
    if (!busy_ && listView_) lastPos_ = listView_->getContentOffset();
}

void CCMyListView::scrollViewDidZoom(ScrollView*) {}

void CCMyListView::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, true);
}

void CCMyListView::onEnter() {
    Node::onEnter();
    registerWithTouchDispatcher();
}

void CCMyListView::onExit() {
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    Node::onExit();
}

// Only touches inside the display box count. The first touch-enabled cell that accepts one takes
// it, and the inner list is then not offered the start; the guard keeps this list alive through
// the cells' handlers.
bool CCMyListView::ccTouchBegan(Touch* touch, Event* event) {
    if (!displayBox_.containsPoint(convertTouchToNodeSpace(touch))) return false;
    RetainGuard<CCMyListView> keep(this);
    const std::vector<CCListViewCell*> cells = cells_;
    for (CCListViewCell* cell : cells)
        if (cell->isTouchEnabled() && cell->ccTouchBegan(touch, event)) return true;
    return listView_->ccTouchBegan(touch, event);
}

// No record is kept of who claimed the touch: moves, ends and cancels go to every cell and to the
// inner list, so a cell must cope with a touch it did not accept.
void CCMyListView::ccTouchMoved(Touch* touch, Event* event) {
    RetainGuard<CCMyListView> keep(this);
    const std::vector<CCListViewCell*> cells = cells_;
    for (CCListViewCell* cell : cells) cell->ccTouchMoved(touch, event);
    listView_->ccTouchMoved(touch, event);
}

void CCMyListView::ccTouchEnded(Touch* touch, Event* event) {
    RetainGuard<CCMyListView> keep(this);
    const std::vector<CCListViewCell*> cells = cells_;
    for (CCListViewCell* cell : cells) cell->ccTouchEnded(touch, event);
    // The inner list hears the release last, after the cells have dealt with it.
    listView_->ccTouchEnded(touch, event);
}

void CCMyListView::ccTouchCancelled(Touch* touch, Event* event) {
    RetainGuard<CCMyListView> keep(this);
    const std::vector<CCListViewCell*> cells = cells_;
    for (CCListViewCell* cell : cells) cell->ccTouchCancelled(touch, event);
    listView_->ccTouchCancelled(touch, event);
}
