#pragma once
#include <vector>

#include "CCKit/CCModalLayer.h"
#include "engine/core/Node.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/data/SharedRecords.h"

class LuckyCardsLayerDelegate;

// Nine face-down cards in a 3 x 3 grid. A touched card is reported to the
// delegate; the owner turns it with what the server says it hides, and at
// the end turns the rest showing what the player did not win.
class LuckyCardsLayer : public engine::Node, public GridScrollLayerDelegate, public CCModalLayerDelegate {
public:
    static constexpr unsigned kCardCount = 9;
    static constexpr float kOthersDelay = 1.0f;
    static constexpr const char* kFrontFrame = "28001";

    // Not autoreleased: the caller holds the reference it gets.
    static LuckyCardsLayer* create();
    bool init() override;

    virtual LuckyCardsLayerDelegate* getLuckyCardsLayerDelegate() const { return delegate_; }
    virtual void setLuckyCardsLayerDelegate(LuckyCardsLayerDelegate* d) { delegate_ = d; }
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;

    // Turns the last touched card over showing the item.
    void TurnOverSelectedGrid(int itemId, int count);
    // The same with the first entry; after 1.0 s the other cards show the
    // rest, each a random one of them.
    void TurnOverLastSelectedGridAndFinish(const std::vector<_MOVE_ITEM_INFO_>& items);

    GridScrollLayer* getGrid() const { return grid_; }
    int getSelectedIndex() const { return selected_; }
    const std::vector<int>& getTurned() const { return turned_; }
    bool isFinished() const { return finished_; }

private:
    engine::Node* currentPage() const;
    SingleGridLayer* cellOf(int index) const;
    void turnOthers(float);
    void cardTurned(engine::Node* cell);

    GridScrollLayer* grid_ = nullptr;  // child
    int selected_ = -1;
    std::vector<int> turned_;
    std::vector<_MOVE_ITEM_INFO_> others_;
    bool finished_ = false;
    LuckyCardsLayerDelegate* delegate_ = nullptr;
};
