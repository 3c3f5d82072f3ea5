/*
 * Spreads nodes over a grid with equal gaps between cells and at the borders, numbering them from
 * 0 as they are added.
 */
#include "CCKit/CCMultiGrid.h"

#include <cstdarg>

using namespace engine;

CCMultiGrid* CCMultiGrid::multiGrid(const Size& size, int rows, int cols) {
    return createWithInit(new CCMultiGrid(), [&](CCMultiGrid* g) { return g->init(size, rows, cols); });
}

bool CCMultiGrid::init(const Size& size, int rows, int cols) {
    if (rows < 1 || cols < 1 || !Layer::init()) return false;
    setContentSize(size);
    rows_ = rows;
    cols_ = cols;
    return true;
}

void CCMultiGrid::setRows(int v) {
    if (v >= 1) rows_ = v;
}

void CCMultiGrid::setCols(int v) {
    if (v >= 1) cols_ = v;
}

void CCMultiGrid::addItems(Node* item, ...) {
    va_list args;
    va_start(args, item);
    for (Node* it = item; it; it = va_arg(args, Node*)) addItem(it);
    va_end(args);
}

void CCMultiGrid::addItem(Node* item) {
    if (itemSize_.width == 0 && itemSize_.height == 0) itemSize_ = item->getContentSize();
    const float w = itemSize_.width, h = itemSize_.height;
    // One more gap than cells: width 100 with 3 columns of 20 leaves (100 - 60) / 4 = 10, so
    // centres fall at 20, 50 and 80. Item 4 goes to column 1, row 1; y is subtracted from the
    // height because it grows upward.
    const float gx = (contentSize_.width - cols_ * w) / (cols_ + 1);
    const float gy = (contentSize_.height - rows_ * h) / (rows_ + 1);
    const int k = itemCount_;
    const int column = k % cols_, row = k / cols_;
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->ignoreAnchorPointForPosition(false);
    item->setPosition(gx + w / 2 + column * (w + gx), contentSize_.height - gy - h / 2 - row * (h + gy));
    item->setTag(k);
    addChild(item);
    ++itemCount_;
}
