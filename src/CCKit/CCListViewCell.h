#pragma once
#include <climits>

#include "engine/core/LayerColor.h"

// A row of the table view: a transparent colour layer carrying its row
// index as object id (UINT_MAX: no row). Type 1 draws a grey separator
// along its bottom edge.
class CCListViewCell : public engine::LayerColor {
public:
    static constexpr unsigned kNoIndex = UINT_MAX;
    static constexpr int kTagCellNode = 300;

    static CCListViewCell* create(int type = 0);
    explicit CCListViewCell(int type = 0);
    bool init() override;

    unsigned getIdx() const { return objectId_; }
    void setIdx(unsigned i) { objectId_ = i; }
    unsigned getObjectID() const { return objectId_; }
    void setObjectID(unsigned id) { objectId_ = id; }
    int getCellType() const { return cellType_; }
    void reset() { objectId_ = kNoIndex; }
    // Adds the node (tag 300) at the centre for alignment 1, else at the origin.
    void setCellNode(engine::Node* node, int alignment);
    void draw() override;

private:
    unsigned objectId_ = kNoIndex;
    int cellType_ = 0;
    engine::ccColor3B separator_{0, 0, 0};
};
