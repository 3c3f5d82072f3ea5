#pragma once
#include <string>
#include <vector>

#include "CCKit/CCScrollLayer.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"

namespace engine {
class NineSliceSprite;
}
class CCButton;
class GridScrollLayer;
class PageLayer;

// 0: pages side by side (with the page indicator), 1: pages one above the other.
enum ScrollType { kScrollTypeHorizontal = 0, kScrollTypeVertical = 1 };
// How the selected item is marked: 0 not at all (the grid only shows its
// page), 1 a frame over it, 2 scaled up, 3 the moving marker on it.
enum ChooseType { kChooseTypeNone = 0, kChooseTypeFrame = 1, kChooseTypeScale = 2, kChooseTypeMoving = 3 };

class GridScrollLayerDelegate {
public:
    virtual ~GridScrollLayerDelegate() = default;
    // Fill this cell for item index.
    virtual void gridScrollLoad(GridScrollLayer*, engine::Node* /*cell*/, int /*index*/) {}
    // The selected item was tapped or preselected.
    virtual void gridScrollClick(GridScrollLayer*) {}
    virtual void gridScrollToPage(GridScrollLayer*, int /*page*/) {}
    // The grid has been built.
    virtual void gridScrollBack(GridScrollLayer*) {}
    // Touch-down on a cell while tips are shown.
    virtual void gridScrollBegin(GridScrollLayer*) {}
    // A touch on the grid has ended (sent before the tap test).
    virtual void gridScrollMove(GridScrollLayer*) {}
};

// One cell of the grid.
class SingleGridLayer : public engine::Layer {
public:
    static SingleGridLayer* create();
    bool init() override;

    virtual bool getIsTrunOver() const { return isTrunOver_; }
    virtual void setIsTrunOver(bool v) { isTrunOver_ = v; }
    void setIsCanClick(bool v) { isCanClick_ = v; }
    bool getIsCanClick() const { return isCanClick_; }

private:
    bool isTrunOver_ = false;
    bool isCanClick_ = true;
};

// The selection marker of style 3: eight pictures looped at 0.1 s each.
class SingleGridAnimateOfMovingAround : public engine::Sprite {
public:
    static SingleGridAnimateOfMovingAround* create();
    bool init() override;
};

// Items as equal cells, rows by columns per page, on pages that are swiped
// or turned with two arrow buttons. The owner fills the cells through the
// delegate.
class GridScrollLayer : public engine::Layer, public CCScrollLayerDelegate {
public:
    static constexpr int kTagFirstCell = 30100;
    // Cells a lazy build fills in one frame after the first.
    static constexpr int kLateCellsPerFrame = 48;

    static GridScrollLayer* create();
    bool init() override;
    ~GridScrollLayer() override;

    virtual GridScrollLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(GridScrollLayerDelegate* d) { delegate_ = d; }
    virtual bool getIsHasFrame() const { return isHasFrame_; }
    virtual void setIsHasFrame(bool v) { isHasFrame_ = v; }
    virtual bool getIsOnlyShow() const { return isOnlyShow_; }
    virtual void setIsOnlyShow(bool v) { isOnlyShow_ = v; }
    virtual bool getNoCanTouch() const { return noCanTouch_; }
    virtual void setNoCanTouch(bool v) { noCanTouch_ = v; }
    virtual bool getIsShowTip() const { return isShowTip_; }
    virtual void setIsShowTip(bool v) { isShowTip_ = v; }
    virtual int getSelectIndex() const { return selectIndex_; }
    virtual void setSelectIndex(int v) { selectIndex_ = v; }
    virtual int getAllCount() const { return allCount_; }
    virtual void setAllCount(int v) { allCount_ = v; }
    virtual engine::Size getGridSize() const { return gridSize_; }
    virtual void setGridSize(const engine::Size& s) { gridSize_ = s; }
    virtual std::string getArrowFile() const { return arrowFile_; }
    virtual void setArrowFile(const std::string& f) { arrowFile_ = f; }
    virtual CCButton* getLeftArrowBtn() const { return leftArrow_; }
    virtual CCButton* getRightArrowBtn() const { return rightArrow_; }
    virtual engine::ccColor3B getPageTextColor() const { return pageTextColor_; }
    void scrollLayerScrolledToPageNumber(CCScrollLayer* layer, unsigned page) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void setMustParameters(const engine::Rect& rect, int rows, int columns, int count, ScrollType scrollType,
                           bool dotsStyle);
    void setDisStartY(int v) { disStartY_ = v; }
    void setVerticalDisH(int v) { verticalDisH_ = v; }
    void setHorizntalDisW(int v) { horizntalDisW_ = v; }
    void setNeedPage(bool v) { needPage_ = v; }
    void setNeedArrow(bool v) { needArrow_ = v; }
    void setScaleTo(float v) { scaleTo_ = v; }
    void setChooseType(ChooseType type);
    ChooseType getChooseType() const { return chooseType_; }
    void setPageTextColor(const engine::ccColor3B& colour);

    // Lazy: the selected page's cells are filled at once, the others a few
    // pages a frame from the next frame on, nearest pages first; a page that
    // comes into view is filled before it is drawn.
    void initGridScroll(bool lazy);
    // Fills every cell still empty at once.
    void loadOtherPage(float dt = 0);
    // Whether a lazy build still has cells to fill.
    bool isFillingLater() const { return nextLate_ < lateOrder_.size(); }
    void updateAllCells();
    bool updateCellByIndex(int i);
    // Takes the grid down; the arrows go with the other children and are
    // always made anew by the next build.
    void removeGridScroll(bool forgetArrows);
    void setChooseSprite();
    void selectPageIndex(int page);
    void moveToPageIndex(int page);
    void leftArrowCallBack(engine::Object* sender);
    void rightArrowCallBack(engine::Object* sender);
    void updateArrows();

    CCScrollLayer* getCCScrollLayer() const { return scrollLayer_; }
    PageLayer* getPageLayer() const { return pageLayer_; }
    int getPageCount() const { return pageCount_; }
    // The cell of item i, or null.
    SingleGridLayer* getCell(int i) const;

private:
    int perPage() const { return rows_ * columns_; }
    int pageOf(int index) const { return perPage() > 0 ? index / perPage() : 0; }
    void fillCell(SingleGridLayer* cell, int index, bool load);
    // Fills cell i once; true when it was filled now.
    bool fillLate(int i);
    void markFilled(int i);
    // Fills the page's empty cells; answers how many.
    int fillPage(int page);
    void fillSomeCells(float dt);
    void placeCell(SingleGridLayer* cell, int k);
    SingleGridLayer* cellAtTouch(const engine::Point& local) const;

    GridScrollLayerDelegate* delegate_ = nullptr;
    bool isHasFrame_ = true;
    bool isOnlyShow_ = false;
    bool noCanTouch_ = false;
    bool isShowTip_ = false;
    int selectIndex_ = 0;
    int allCount_ = 0;
    engine::Size gridSize_;
    std::string arrowFile_;
    CCButton* leftArrow_ = nullptr;
    CCButton* rightArrow_ = nullptr;
    engine::ccColor3B pageTextColor_{255, 255, 255};
    engine::Rect rect_;
    int rows_ = 3, columns_ = 3;
    int pageCount_ = 0;
    engine::Node* lastScaledCell_ = nullptr;
    CCScrollLayer* scrollLayer_ = nullptr;
    PageLayer* pageLayer_ = nullptr;
    engine::NineSliceSprite* frameMarker_ = nullptr;
    int disStartY_ = 20;
    ScrollType scrollType_ = kScrollTypeHorizontal;
    bool pageStyle_ = false;
    ChooseType chooseType_ = kChooseTypeFrame;
    int verticalDisH_ = 10, horizntalDisW_ = 10;
    float scaleTo_ = 1.1f;
    bool needPage_ = true, needArrow_ = true;
    SingleGridAnimateOfMovingAround* movingMarker_ = nullptr;
    // Cells filled, and the cells of a lazy build in the order they are filled.
    std::vector<char> filled_;
    std::vector<int> lateOrder_;
    size_t nextLate_ = 0;
};
