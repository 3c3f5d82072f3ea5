/*
 * Shows a list of cells as pages of rows and columns inside a rectangle, with a delegate supplying
 * the content of each cell by index. After setMustParameters, initGridScroll creates the cells of
 * all pages at once but, when lazy, loads just the selected page; the scheduled fillSomeCells
 * loads the others bit by bit. The filled_ flags, lateOrder_ and nextLate_ record what is still to
 * load, and every other way of loading a cell must keep the flags up to date. A touch is turned
 * into a cell of the page in view, which becomes selectIndex_, gets the chosen marker and is
 * reported to the delegate. removeGridScroll clears all this so that the grid can be built again.
 */
#include "game/GameUI/common/GridScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCKitTouch.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/support/FileUtils.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/PageLayer.h"
#include "game/protocol/AppDatarecive.h"

using namespace engine;

SingleGridLayer* SingleGridLayer::create() { return createWithInit(new SingleGridLayer(), [](SingleGridLayer* l) { return l->init(); }); }

// The size starts at zero; fillCell gives the cell its real one, and the delegate may change it
// while loading.
bool SingleGridLayer::init() {
    if (!Layer::init()) return false;
    setContentSize(Size());
    return true;
}

SingleGridAnimateOfMovingAround* SingleGridAnimateOfMovingAround::create() {
    return createWithInit(new SingleGridAnimateOfMovingAround(),
                          [](SingleGridAnimateOfMovingAround* s) { return s->init(); });
}

// Eight pictures at 0.1 s each make a loop of 0.8 s. A missing later picture is left out and
// shortens the loop, while a missing first one makes init fail.
bool SingleGridAnimateOfMovingAround::init() {
    const std::string first = FileUtils::shared().fullPathForFilename(FIT_STR("491001401", "png"));
    if (!initWithFile(first)) return false;
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(0.1f);
    for (int k = 1; k <= 8; ++k) {
        const std::string name = FIT_STR(strFormat("49100140%d", k).c_str(), "png");
        if (gl::Texture2D* t = gl::TextureCache::shared().addImage(FileUtils::shared().fullPathForFilename(name)))
            if (SpriteFrame* f = SpriteFrame::create(t, Rect(Point(), t->getContentSize()))) animation->addFrame(f);
    }
    runAction(RepeatForever::create(Animate::create(animation)));
    return true;
}

GridScrollLayer* GridScrollLayer::create() { return createWithInit(new GridScrollLayer(), [](GridScrollLayer* l) { return l->init(); }); }

bool GridScrollLayer::init() {
    if (!Layer::init()) return false;
    arrowFile_ = FIT_STR("3209", "png");
    setTouchEnabled(true);
    return true;
}

// Balances the retain in setChooseType; the marker may have no parent at this point.
GridScrollLayer::~GridScrollLayer() { safeRelease(movingMarker_); }

void GridScrollLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

// Stores the values and builds nothing, so it must come before initGridScroll, which returns at
// once when rows, columns or count is zero or less. The rectangle is in this layer's own
// coordinates, as the touch methods compare it with local points.
void GridScrollLayer::setMustParameters(const Rect& rect, int rows, int columns, int count, ScrollType scrollType,
                                        bool dotsStyle) {
    rect_ = rect;
    rows_ = rows;
    columns_ = columns;
    allCount_ = count;
    scrollType_ = scrollType;
    pageStyle_ = dotsStyle;
}

// The moving marker is retained because setChooseSprite takes it off one cell before adding it to
// the next; without this reference removeFromParent could destroy it in between.
void GridScrollLayer::setChooseType(ChooseType type) {
    chooseType_ = type;
    if (type != kChooseTypeMoving) return;
    if (movingMarker_) {
        movingMarker_->removeFromParent();
        safeRelease(movingMarker_);
    }
    movingMarker_ = SingleGridAnimateOfMovingAround::create();
    if (movingMarker_) movingMarker_->retain();
}

// The colour is also kept, since the page layer may not exist yet; initGridScroll applies it when
// it creates one.
void GridScrollLayer::setPageTextColor(const ccColor3B& colour) {
    pageTextColor_ = colour;
    if (pageLayer_) pageLayer_->setPageTextColor(colour);
}

void GridScrollLayer::fillCell(SingleGridLayer* cell, int index, bool load) {
    // Set even when nothing is loaded yet, because placeCell works out the position from the
    // cell's size.
    cell->setContentSize(gridSize_);
    if (!delegate_) return;
    if (load) delegate_->gridScrollLoad(this, cell, index);
    // getIsCanClick is read after the load, so a delegate can still change it there. The initially
    // selected cell is thus reported as if it had been clicked.
    if (load && cell->getIsCanClick() && !isOnlyShow_ && index == selectIndex_) delegate_->gridScrollClick(this);
}

// Here k is the place on the page, not in the whole list. The columns are centred: with a width of
// 320, three cells of 90 and gaps of 10, used is 290, the margin 15 and x is 15, 115, 215. Rows
// run down from the top: with a height of 200, cells 60 high, a gap of 10 and disStartY_ 0, y is
// 140, then 70. The cell's own size counts, so call this after the load.
void GridScrollLayer::placeCell(SingleGridLayer* cell, int k) {
    const Size s = cell->getContentSize();
    const float used = columns_ * s.width + horizntalDisW_ * (columns_ - 1);
    const float x = (k % columns_) * (s.width + horizntalDisW_) + std::trunc((rect_.size.width - used) * 0.5f);
    const float y = rect_.size.height - s.height - (k / columns_) * (verticalDisH_ + s.height) - disStartY_;
    cell->setPosition(x, y);
}

void GridScrollLayer::initGridScroll(bool lazy) {
    if (rows_ <= 0 || columns_ <= 0 || allCount_ <= 0) return;
    // A selection beyond the end of a shorter list moves to its last cell.
    selectIndex_ = std::clamp(selectIndex_, 0, allCount_ - 1);
    const int per = perPage();
    // Rounds up: 10 cells at 4 per page give 2 full pages and one of 2 cells.
    pageCount_ = allCount_ / per + (allCount_ % per ? 1 : 0);
    const int selectedPage = pageOf(selectIndex_);
    // A job left from an earlier build must not run on the lists reset below.
    unschedule(sel(&GridScrollLayer::fillSomeCells));
    filled_.assign(static_cast<size_t>(allCount_), 0);
    lateOrder_.clear();
    nextLate_ = 0;

    Array* pages = Array::create();
    for (int p = 0; p < pageCount_; ++p) {
        Layer* page = Layer::create();
        page->setContentSize(rect_.size);
        pages->addObject(page);
        const int n = std::min(per, allCount_ - p * per);
        for (int k = 0; k < n; ++k) {
            const int j = p * per + k;
            SingleGridLayer* cell = SingleGridLayer::create();
            if (isHasFrame_) {
                if (Sprite* frame = getCCSprite(FIT_STR("20101", "png").c_str(), nullptr)) {
                    // Without a size set beforehand, the first frame picture decides it for this
                    // cell and all later ones.
                    if (gridSize_.width == 0 && gridSize_.height == 0) gridSize_ = frame->getContentSize();
                    frame->setPosition(gridSize_.width / 2, gridSize_.height / 2);
                    cell->addChild(frame);
                }
            }
            const bool now = !lazy || p == selectedPage;
            // On a first build scrollLayer_ is still null here, so getCell and updateCellByIndex
            // find nothing if the delegate calls them while loading.
            fillCell(cell, j, now);
            filled_[static_cast<size_t>(j)] = now;
            placeCell(cell, k);
            // The tag holds the index in the whole list, not on the page; getCell searches by it
            // and the touch methods turn it back into selectIndex_.
            page->addChild(cell, 0, kTagFirstCell + j);
        }
    }

    // The new pages are used only when there is no scroll layer yet, so building again needs
    // removeGridScroll first.
    if (!scrollLayer_) {
        scrollLayer_ = CCScrollLayer::nodeWithLayers(pages, 0, rect_.origin, scrollType_ == kScrollTypeHorizontal ? 1 : 0,
                                                     false);
        scrollLayer_->setParentPoint(getPosition());
        scrollLayer_->setContentSize(rect_.size);
        scrollLayer_->setDelegate(this);
        const GuideHandOff* guide = AppDatarecive::guide();
        // A single page counts as locked, and so does any grid while a guide exists that has not
        // ended; without a guide only the page count matters.
        const bool locked = pageCount_ == 1 || (guide && !guide->getGuideIsEnd());
        scrollLayer_->setScrollCanMove(locked ? true : noCanTouch_);
        scrollLayer_->selectPage(static_cast<unsigned>(selectedPage));
        addChild(scrollLayer_, 5);
        scrollLayer_->setPagesIndicatorPosition(Point(0, 0));
    }

    // The cells can be reached through getCell from here on, but on a first build the page
    // indicator, marker and arrows do not exist yet.
    if (delegate_) delegate_->gridScrollBack(this);

    if (needPage_ && scrollType_ == kScrollTypeHorizontal) {
        pageLayer_ = PageLayer::create(pageCount_, pageStyle_);
        pageLayer_->setPosition(rect_.size.width * 0.5f + rect_.origin.x, 10);
        addChild(pageLayer_, 7);
        pageLayer_->showPageIndicator(static_cast<short>(scrollLayer_->getCurrentScreen()));
        pageLayer_->setPageTextColor(pageTextColor_);
    }

    setChooseSprite();

    if (needArrow_) {
        if (!leftArrow_) {
            leftArrow_ = getButton(this, sel(&GridScrollLayer::leftArrowCallBack), arrowFile_.c_str(), nullptr, nullptr,
                                   nullptr, nullptr, -128, "STLiti", 16, false);
            if (leftArrow_) addChild(leftArrow_, 6);
        }
        if (!rightArrow_) {
            rightArrow_ = getButton(this, sel(&GridScrollLayer::rightArrowCallBack), arrowFile_.c_str(), nullptr,
                                    nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
            if (rightArrow_) addChild(rightArrow_, 6);
        }
        // Both arrows use one picture, the left one flipped. They sit one arrow width outside the
        // rectangle: for an origin x of 40, a width of 240 and an arrow of 30, at x 10 and 310.
        // For vertical scrolling both are turned by 90 degrees and placed above and below.
        if (leftArrow_ && rightArrow_) {
            const Size a = leftArrow_->getContentSize();
            if (scrollType_ == kScrollTypeHorizontal) {
                const float y = std::trunc(rect_.origin.y + rect_.size.height * 0.5f);
                leftArrow_->setPosition(rect_.origin.x - a.width, y);
                leftArrow_->setButtomFlipX(true);
                rightArrow_->setPosition(rect_.origin.x + rect_.size.width + a.width, y);
            } else {
                const float x = std::trunc(rect_.origin.x + rect_.size.width * 0.5f);
                leftArrow_->setPosition(x, rect_.origin.y + rect_.size.height + a.height);
                leftArrow_->setButtomFlipX(true);
                leftArrow_->setRotation(90);
                rightArrow_->setPosition(x, rect_.origin.y - a.height);
                rightArrow_->setRotation(90);
            }
        }
        updateArrows();
    }

    // When not lazy, all cells were loaded above and no late job is needed. Otherwise, with five
    // pages and page 1 selected, the late order is 2, 0, 3, 4; page numbers outside the range are
    // skipped.
    if (!lazy) return;
    // The other pages outward from the selected one, both sides in turn.
    for (int d = 1; d < pageCount_; ++d)
        for (int p : {selectedPage + d, selectedPage - d})
            if (p >= 0 && p < pageCount_)
                for (int j = p * per; j < std::min(allCount_, (p + 1) * per); ++j) lateOrder_.push_back(j);
    if (isFillingLater()) schedule(sel(&GridScrollLayer::fillSomeCells), 0, Scheduler::kRepeatForever, 0.01f);
}

// Returns true only when this call loaded the cell, which lets fillSomeCells count its work.
bool GridScrollLayer::fillLate(int i) {
    if (i < 0 || i >= static_cast<int>(filled_.size()) || filled_[static_cast<size_t>(i)]) return false;
    SingleGridLayer* cell = getCell(i);
    if (!cell) return false;
    // Marked before the delegate runs, so a nested call for the same cell does not load it twice.
    filled_[static_cast<size_t>(i)] = 1;
    // The fill alone: the selection was reported with the first page.
    cell->setContentSize(gridSize_);
    if (delegate_) delegate_->gridScrollLoad(this, cell, i);
    // The load may have changed the cell's size, on which its position depends.
    placeCell(cell, i % perPage());
    return true;
}

// Called after a reload, so that the late job does not load the same cell again on top of its
// content.
void GridScrollLayer::markFilled(int i) {
    if (i >= 0 && i < static_cast<int>(filled_.size())) filled_[static_cast<size_t>(i)] = 1;
}

// A page outside the range does nothing: page -1 gives an empty loop from 0 to 0, and a page past
// the end starts at or beyond allCount_. Callers can therefore pass the neighbours unchecked.
int GridScrollLayer::fillPage(int page) {
    const int per = perPage();
    int filled = 0;
    for (int j = std::max(0, page * per); j < std::min(allCount_, (page + 1) * per); ++j) filled += fillLate(j);
    return filled;
}

void GridScrollLayer::fillSomeCells(float) {
    if (!scrollLayer_) return unschedule(sel(&GridScrollLayer::fillSomeCells));
    // The page in view and the ones a swipe shows beside it, whatever it costs.
    const int current = static_cast<int>(scrollLayer_->getCurrentScreen());
    // These three pages are filled completely and count towards kLateCellsPerFrame; if they reach
    // it, nothing from lateOrder_ is added in this frame.
    int built = fillPage(current) + fillPage(current + 1) + fillPage(current - 1);
    for (; built < kLateCellsPerFrame && isFillingLater(); ++nextLate_)
        if (fillLate(lateOrder_[nextLate_])) ++built;
    while (isFillingLater() && filled_[static_cast<size_t>(lateOrder_[nextLate_])]) ++nextLate_;
    // The loop above has passed over cells that were filled by other routes, so the job ends in
    // the frame of the last fill.
    if (!isFillingLater()) unschedule(sel(&GridScrollLayer::fillSomeCells));
}

// Loads everything still waiting in one go; fillLate refuses cells that are already filled.
void GridScrollLayer::loadOtherPage(float) {
    if (!scrollLayer_) return;
    for (; isFillingLater(); ++nextLate_) fillLate(lateOrder_[nextLate_]);
    unschedule(sel(&GridScrollLayer::fillSomeCells));
}

SingleGridLayer* GridScrollLayer::getCell(int i) const {
    if (!scrollLayer_ || i < 0 || i >= allCount_) return nullptr;
    Array* pages = scrollLayer_->getPages();
    const int p = pageOf(i);
    // allCount_ changes as soon as setMustParameters is called, while the pages stay as built, so
    // an index can be in range and still have no page.
    if (!pages || p >= static_cast<int>(pages->count())) return nullptr;
    auto* page = static_cast<Node*>(pages->objectAtIndex(static_cast<unsigned>(p)));
    return dynamic_cast<SingleGridLayer*>(page->getChildByTag(kTagFirstCell + i));
}

// Loads every cell anew while keeping the cells, their positions and the pages. Cells still
// waiting for the late job are loaded here as well and marked.
void GridScrollLayer::updateAllCells() {
    if (!delegate_ || !scrollLayer_ || pageCount_ == 0) return;
    for (int j = 0; j < allCount_; ++j) {
        SingleGridLayer* cell = getCell(j);
        if (!cell) continue;
        cell->removeAllChildren();
        if (isHasFrame_)
            if (Sprite* frame = getCCSprite(FIT_STR("20101", "png").c_str(), nullptr)) {
                frame->setPosition(gridSize_.width / 2, gridSize_.height / 2);
                cell->addChild(frame);
            }
        delegate_->gridScrollLoad(this, cell, j);
        markFilled(j);
    }
    // removeAllChildren also took the moving marker off its cell, so a new one is made and placed
    // on the selected cell.
    setChooseType(chooseType_);
    setChooseSprite();
}

// Returns true only if the delegate was asked to load the cell; false for an index out of range,
// no delegate or a grid not built.
bool GridScrollLayer::updateCellByIndex(int i) {
    if (i < 0 || i >= allCount_ || !delegate_) return false;
    SingleGridLayer* cell = getCell(i);
    if (!cell) return false;
    cell->removeAllChildren();
    delegate_->gridScrollLoad(this, cell, i);
    markFilled(i);
    return true;
}

// Rows, columns, count and choose type survive, so initGridScroll can follow directly. The
// selection and cell size do not, and must be set after this call if the defaults are not wanted.
// The moving marker is given up too: that type shows none until setChooseType is called again.
void GridScrollLayer::removeGridScroll(bool) {
    unschedule(sel(&GridScrollLayer::fillSomeCells));
    filled_.clear();
    lateOrder_.clear();
    nextLate_ = 0;
    removeAllChildrenWithCleanup(true);
    // These pointers hold no reference of their own and their nodes have just been removed. A null
    // scrollLayer_ also makes the other methods return early and lets the next build create one.
    lastScaledCell_ = nullptr;
    scrollLayer_ = nullptr;
    pageLayer_ = nullptr;
    frameMarker_ = nullptr;
    // The arrows were children too: a kept pointer would outlive its button.
    leftArrow_ = rightArrow_ = nullptr;
    selectIndex_ = 0;
    gridSize_ = Size();
    if (movingMarker_) movingMarker_->removeFromParent();
    safeRelease(movingMarker_);
}

void GridScrollLayer::setChooseSprite() {
    if (!scrollLayer_ || perPage() <= 0) return;
    const int current = static_cast<int>(scrollLayer_->getCurrentScreen());
    // While another page is in view the marker stays as it is.
    if (pageOf(selectIndex_) != current) return;
    SingleGridLayer* cell = getCell(selectIndex_);
    if (!cell) return;
    const Size s = cell->getContentSize();
    const Point p = cell->getPosition();
    switch (chooseType_) {
        case kChooseTypeNone:
            // The selected page is already the one in view, so this mainly refreshes the arrows
            // and the page indicator.
            selectPageIndex(pageOf(selectIndex_));
            break;
        case kChooseTypeFrame:
            if (!frameMarker_) {
                frameMarker_ = NineSliceSprite::create(FileUtils::shared().fullPathForFilename(FIT_STR("21001", "png")),
                                                       Size(105, 75));
                if (!frameMarker_) return;
                scrollLayer_->addChild(frameMarker_, 1);
            }
            // The marker belongs to the scroll layer, not to a page, so the page offset is added:
            // on page 2 of width 300, a cell 80 wide at x 100 gives 40 + 100 + 600 = 740. Vertical
            // pages run downwards, hence the minus.
            if (scrollType_ == kScrollTypeHorizontal)
                frameMarker_->setPosition(s.width / 2 + p.x + current * rect_.size.width, s.height / 2 + p.y);
            else
                frameMarker_->setPosition(s.width / 2 + p.x, s.height / 2 + p.y - current * rect_.size.height);
            break;
        case kChooseTypeScale:
            // The cell chosen before shrinks back, unless it is chosen again.
            if (lastScaledCell_ && lastScaledCell_ != cell) lastScaledCell_->runAction(ScaleTo::create(0.1f, 1.0f));
            cell->runAction(ScaleTo::create(0.1f, scaleTo_));
            lastScaledCell_ = cell;
            break;
        case kChooseTypeMoving:
            if (!movingMarker_) return;
            // It must leave its old cell before it gets a new parent; the reference taken in
            // setChooseType keeps it alive meanwhile.
            movingMarker_->removeFromParent();
            movingMarker_->setPosition(s.width / 2, s.height / 2);
            cell->addChild(movingMarker_);
            break;
    }
}

void GridScrollLayer::selectPageIndex(int page) {
    if (!scrollLayer_ || page < 0) return;
    scrollLayer_->selectPage(static_cast<unsigned>(page));
    // Has to follow selectPage, as updateArrows reads the current page from the scroll layer.
    updateArrows();
    if (scrollType_ == kScrollTypeHorizontal && pageLayer_)
        pageLayer_->showPageIndicator(static_cast<short>(scrollLayer_->getCurrentScreen()));
}

// Leaves the arrows and page indicator alone; scrollLayerScrolledToPageNumber updates them.
void GridScrollLayer::moveToPageIndex(int page) {
    if (scrollLayer_ && page >= 0) scrollLayer_->moveToPage(static_cast<unsigned>(page));
}

// On page 0 this asks for page -1, which moveToPageIndex ignores.
void GridScrollLayer::leftArrowCallBack(Object*) {
    if (scrollLayer_) moveToPageIndex(static_cast<int>(scrollLayer_->getCurrentScreen()) - 1);
}

void GridScrollLayer::rightArrowCallBack(Object*) {
    if (scrollLayer_) moveToPageIndex(static_cast<int>(scrollLayer_->getCurrentScreen()) + 1);
}

// With three pages the left arrow is hidden on page 0 and the right one on page 2; with a single
// page both are hidden.
void GridScrollLayer::updateArrows() {
    if (!needArrow_ || !scrollLayer_) return;
    const int current = static_cast<int>(scrollLayer_->getCurrentScreen());
    const bool many = pageCount_ > 1;
    if (leftArrow_) leftArrow_->setVisible(many && current != 0);
    if (rightArrow_) rightArrow_->setVisible(many && current != pageCount_ - 1);
}

// The delegate hears of page changes only for horizontal grids with more than one page; a vertical
// grid just gets its arrows updated. The selection stays where it was.
void GridScrollLayer::scrollLayerScrolledToPageNumber(CCScrollLayer*, unsigned page) {
    if (scrollType_ == kScrollTypeHorizontal && pageCount_ > 1) {
        if (pageLayer_) pageLayer_->showPageIndicator(static_cast<short>(page));
        if (delegate_) delegate_->gridScrollToPage(this, static_cast<int>(page));
    }
    updateArrows();
}

// Looks only at the page in view, whose cells lie relative to rect_.origin: with origin (20, 50),
// a cell of 90 x 60 at (15, 140) covers x 35 to 125 and y 190 to 250. The empty places of a short
// last page give a null cell and are skipped.
SingleGridLayer* GridScrollLayer::cellAtTouch(const Point& local) const {
    if (!scrollLayer_) return nullptr;
    const int current = static_cast<int>(scrollLayer_->getCurrentScreen());
    for (int i = 0; i < perPage(); ++i) {
        SingleGridLayer* cell = getCell(current * perPage() + i);
        if (!cell || !cell->getIsCanClick()) continue;
        const Rect r(cell->getPosition() + rect_.origin, cell->getContentSize());
        if (r.containsPoint(local)) return cell;
    }
    return nullptr;
}

bool GridScrollLayer::ccTouchBegan(Touch* touch, Event*) {
    if (noCanTouch_ || !isVisibleUpToRoot(this) || !scrollLayer_) return false;
    const Point local = convertTouchToNodeSpace(touch);
    if (!rect_.containsPoint(local)) return false;
    if (isShowTip_)
        if (SingleGridLayer* cell = cellAtTouch(local)) {
            // With tips on, the selection already changes on the press, before the delegate is
            // told; otherwise it changes on release.
            selectIndex_ = cell->getTag() - kTagFirstCell;
            if (delegate_) delegate_->gridScrollBegin(this);
        }
    // The touch is accepted anywhere in the rectangle, even between cells, so that ccTouchEnded
    // follows.
    return true;
}

void GridScrollLayer::ccTouchEnded(Touch* touch, Event*) {
    // Sent for every ended touch, even when no cell was hit or touches have been disabled since
    // the press.
    if (delegate_) delegate_->gridScrollMove(this);
    if (noCanTouch_) return;
    // The cell is looked up again at the release point, so the click goes to the cell under the
    // finger now, not to the one pressed.
    SingleGridLayer* cell = cellAtTouch(convertTouchToNodeSpace(touch));
    if (!cell) return;
    // gridScrollClick passes no index, so the selection must be set before that call.
    selectIndex_ = cell->getTag() - kTagFirstCell;
    setChooseSprite();
    if (delegate_) delegate_->gridScrollClick(this);
}
