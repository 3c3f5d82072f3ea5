#pragma once
#include <vector>

#include "CCKit/CCScrollLayer.h"

class CCMultiGrid;
class CCScrollButton;

class CCMultiGridScrollLayerDelegate {
public:
    virtual ~CCMultiGridScrollLayerDelegate() = default;
    // The item at index of page, or null for an empty cell.
    virtual engine::Node* gridItemForIndex(int /*page*/, int /*index*/) { return nullptr; }
    virtual void gridItemClicked(CCScrollButton* /*item*/, int /*page*/, int /*tag*/) {}
};

// Horizontal pages of rows by columns grids, filled by the delegate, with a
// single selection among the scroll buttons of the current page.
class CCMultiGridScrollLayer : public CCScrollLayer {
public:
    static CCMultiGridScrollLayer* multiGridScrollLayer(const engine::Size& size,
                                                        const engine::Point& position, int rows, int cols,
                                                        int pages);
    // False when rows, cols or pages is below 1.
    virtual bool initMultiGridScrollLayer(const engine::Size& size, const engine::Point& position, int rows,
                                          int cols, int pages);

    virtual CCMultiGridScrollLayerDelegate* getGridDataDelegate() const { return gridDataDelegate_; }
    virtual void setGridDataDelegate(CCMultiGridScrollLayerDelegate* d) { gridDataDelegate_ = d; }
    virtual bool getRepeatClicked() const { return repeatClicked_; }
    virtual void setRepeatClicked(bool v) { repeatClicked_ = v; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Builds every page anew through the delegate (none without one) and
    // selects the first button of the current page.
    void initMultiGrid();
    void AddGridPage();
    // The button tagged index on page (-1 the current page), or null.
    CCScrollButton* buttonForIndex(int index, int page = -1) const;
    void setSelectedItem(CCScrollButton* item);
    void setPageDefaultSelected();
    // The button of the current page under the touch, or null.
    CCScrollButton* checkTouchButton(engine::Touch* touch) const;

private:
    CCMultiGrid* makePage(int page) const;
    CCMultiGrid* gridOfPage(int page) const;
    std::vector<CCScrollButton*> currentButtons() const;
    void report(CCScrollButton* item);

    int rows_ = 1;
    int cols_ = 1;
    int pageCount_ = 0;
    CCMultiGridScrollLayerDelegate* gridDataDelegate_ = nullptr;
    bool repeatClicked_ = false;
    bool touchBegan_ = false;
};
