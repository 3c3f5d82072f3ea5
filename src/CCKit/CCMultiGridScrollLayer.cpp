/*
 * Asks the delegate for the item of each grid cell, packs the items into one grid per page and
 * hands the pages to the base scroll layer, which does the paging. The caller sets the delegate
 * and then runs initMultiGrid(), since no pages are built without one. A touch counts as a tap
 * until it moves; from then on the base class treats it as a drag. A tap selects the button under
 * it, and the delegate is told. The selection itself lives in the states of the buttons: 8 for the
 * selected one, 1 for the others.
 */
#include "CCKit/CCMultiGridScrollLayer.h"

#include "CCKit/CCMultiGrid.h"
#include "CCKit/CCScrollButton.h"

using namespace engine;

CCMultiGridScrollLayer* CCMultiGridScrollLayer::multiGridScrollLayer(const Size& size, const Point& position,
                                                                     int rows, int cols, int pages) {
    return createWithInit(new CCMultiGridScrollLayer(), [&](CCMultiGridScrollLayer* l) {
        return l->initMultiGridScrollLayer(size, position, rows, cols, pages);
    });
}

bool CCMultiGridScrollLayer::initMultiGridScrollLayer(const Size& size, const Point& position, int rows,
                                                      int cols, int pages) {
    if (rows < 1 || cols < 1 || pages < 1 || !Layer::init()) return false;
    setContentSize(size);
    setPosition(position);
    rows_ = rows;
    cols_ = cols;
    pageCount_ = pages;
    setTouchEnabled(true);
    // A layer made by the factory has no delegate yet, so this call leaves it without pages until
    // initMultiGrid() runs again.
    initMultiGrid();
    return true;
}

CCMultiGrid* CCMultiGridScrollLayer::makePage(int page) const {
    CCMultiGrid* grid = CCMultiGrid::multiGrid(contentSize_, rows_, cols_);
    if (!gridDataDelegate_) return grid;
    // Cells are numbered from 0 within each page: 2 rows by 3 columns ask for indexes 0 to 5. A
    // null item is skipped.
    for (int i = 0; i < rows_ * cols_; ++i)
        if (Node* item = gridDataDelegate_->gridItemForIndex(page, i)) grid->addItems(item, nullptr);
    return grid;
}

void CCMultiGridScrollLayer::initMultiGrid() {
    removeAllChildren();
    if (!gridDataDelegate_) return;
    Array* pages = Array::create();
    for (int p = 0; p < pageCount_; ++p) pages->addObject(makePage(p));
    // A rebuild keeps the home of the first build, not the position of the
    // page shown at the time.
    const Point home = getPages() ? getOriginalPosition() : getPosition();
    // initWithLayers() runs Layer::init() again, so the size is kept here and put back afterwards;
    // pageStep() depends on it.
    const Size size = contentSize_;
    if (!initWithLayers(pages, 0, home, 1, false)) return;
    setContentSize(size);
    // This also reports the first button, so the delegate gets gridItemClicked() without a tap.
    setPageDefaultSelected();
}

void CCMultiGridScrollLayer::AddGridPage() {
    // The count goes up even before the first build, and a later initMultiGrid() then includes the
    // page. Once pages exist, the new one takes the current total as its index: after pages 0 to 2
    // it is page 3.
    ++pageCount_;
    if (getPages()) addPage(makePage(static_cast<int>(getTotalScreens())));
}

CCMultiGrid* CCMultiGridScrollLayer::gridOfPage(int page) const {
    if (page == -1) page = static_cast<int>(getCurrentScreen());
    if (page < 0 || page >= static_cast<int>(getTotalScreens())) return nullptr;
    // The cast gives null for a page that is not a grid.
    return dynamic_cast<CCMultiGrid*>(getPages()->objectAtIndex(static_cast<unsigned>(page)));
}

std::vector<CCScrollButton*> CCMultiGridScrollLayer::currentButtons() const {
    std::vector<CCScrollButton*> buttons;
    if (CCMultiGrid* grid = gridOfPage(-1))
        for (Node* n : each<Node>(grid->getChildren()))
            if (auto* b = dynamic_cast<CCScrollButton*>(n)) buttons.push_back(b);
    return buttons;
}

CCScrollButton* CCMultiGridScrollLayer::buttonForIndex(int index, int page) const {
    CCMultiGrid* grid = gridOfPage(page);
    return grid ? dynamic_cast<CCScrollButton*>(grid->getChildByTag(index)) : nullptr;
}

void CCMultiGridScrollLayer::setSelectedItem(CCScrollButton* item) {
    // A null item is allowed and puts every button of the current page in state 1.
    if (item) item->setState(8);
    for (CCScrollButton* b : currentButtons())
        if (b != item) b->setState(1);
}

void CCMultiGridScrollLayer::setPageDefaultSelected() {
    const std::vector<CCScrollButton*> buttons = currentButtons();
    if (buttons.empty()) return;
    setSelectedItem(buttons.front());
    report(buttons.front());
}

void CCMultiGridScrollLayer::report(CCScrollButton* item) {
    if (gridDataDelegate_)
        gridDataDelegate_->gridItemClicked(item, static_cast<int>(getCurrentScreen()), item->getTag());
}

CCScrollButton* CCMultiGridScrollLayer::checkTouchButton(Touch* touch) const {
    for (CCScrollButton* b : currentButtons())
        if (b->containsTouchLocation(touch)) return b;
    return nullptr;
}

bool CCMultiGridScrollLayer::ccTouchBegan(Touch* touch, Event* event) {
    // Nothing to page or tap before the pages are built.
    if (getTotalScreens() == 0 || !CCScrollLayer::ccTouchBegan(touch, event)) return false;
    touchBegan_ = true;
    return true;
}

void CCMultiGridScrollLayer::ccTouchMoved(Touch* touch, Event* event) {
    // A single move of any length ends the tap; the base class decides whether it is long enough
    // to slide.
    touchBegan_ = false;
    CCScrollLayer::ccTouchMoved(touch, event);
}

void CCMultiGridScrollLayer::ccTouchEnded(Touch* touch, Event* event) {
    if (!touchBegan_) {
        CCScrollLayer::ccTouchEnded(touch, event);
        return;
    }
    touchBegan_ = false;
    if (!gridDataDelegate_) return;
    CCScrollButton* b = checkTouchButton(touch);
    // A button already in state 8 is reported again only if repeatClicked_ is set.
    if (!b || (b->getState() == 8 && !repeatClicked_)) return;
    // Selecting comes first, so the delegate sees the new states.
    setSelectedItem(b);
    report(b);
}
