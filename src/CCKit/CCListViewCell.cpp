/*
 * Builds a list row with no size of its own, places a content node in it and draws the separator
 * over the layer's colour.
 */
#include "CCKit/CCListViewCell.h"

#include <cmath>

#include "engine/render/DrawPrimitives.h"

using namespace engine;

CCListViewCell* CCListViewCell::create(int type) {
    return createWithInit(new CCListViewCell(type), [](CCListViewCell* c) { return c->init(); });
}

CCListViewCell::CCListViewCell(int type) : cellType_(type) {
    if (type == 1) separator_ = {128, 128, 128};
}

bool CCListViewCell::init() { return initWithColor({255, 255, 255, 0}, 0, 0); }

void CCListViewCell::setCellNode(Node* node, int alignment) {
    if (!node) return;
    const Size s = getContentSize();
    // Uses the current size, so size the cell first. Truncation keeps the centre on whole units: a
    // width of 101 gives 50.
    const Point p = alignment == 1 ? Point(std::trunc(s.width / 2), std::trunc(s.height / 2)) : Point(0, 0);
    node->setPosition(p);
    addChild(node, 0, kTagCellNode);
}

void CCListViewCell::draw() {
    LayerColor::draw();
    if (cellType_ != 1) return;
    drawLine(Point(0, 0), Point(getContentSize().width, 0), ccColor4B{separator_.r, separator_.g, separator_.b, 255});
}
