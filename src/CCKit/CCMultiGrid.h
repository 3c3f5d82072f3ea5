#pragma once
#include "engine/core/Layer.h"

// Items laid out in a fixed grid of rows by columns, filling rows from the
// top left; the first item fixes the cell size.
class CCMultiGrid : public engine::Layer {
public:
    // Null when rows or cols is below 1.
    static CCMultiGrid* multiGrid(const engine::Size& size, int rows, int cols);
    virtual bool init(const engine::Size& size, int rows, int cols);

    virtual int getItemCount() const { return itemCount_; }
    virtual int getRows() const { return rows_; }
    // Values below 1 are ignored.
    virtual void setRows(int v);
    virtual int getCols() const { return cols_; }
    virtual void setCols(int v);
    virtual engine::Size getItemSize() const { return itemSize_; }

    // Null-terminated list of items; each is centred in its cell and tagged
    // with its number.
    void addItems(engine::Node* item, ...);

private:
    void addItem(engine::Node* item);

    int itemCount_ = 0;
    int rows_ = 1;
    int cols_ = 1;
    engine::Size itemSize_;
};
