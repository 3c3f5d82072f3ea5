/*
 * Runs one round of a nine-card game on top of a scrolling grid. A touch is checked, remembered in
 * selected_ and passed to the delegate, whose owner answers with a call that turns that card. The
 * finishing call locks the grid, and a second later turnOthers turns what is left; turned_ keeps a
 * card from turning twice and finished_ keeps the end from being handled twice.
 */
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayer.h"

#include <algorithm>

#include "game/GameUI/LuckyCardsLayer/LuckyCardTurn.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayerDelegate.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace {
constexpr int kTagGrid = 1;
}  // namespace

LuckyCardsLayer* LuckyCardsLayer::create() {
    auto* layer = new LuckyCardsLayer();
    if (layer->init()) return layer;
    // A failed init gives up the reference from new, so the half-built layer is freed and the
    // caller gets null.
    layer->release();
    return nullptr;
}

bool LuckyCardsLayer::init() {
    if (!Node::init()) return false;
    setContentSize(Size(280, 260));
    setAnchorPoint(Point(0.5f, 0.5f));
    grid_ = GridScrollLayer::create();
    if (!grid_) return false;
    grid_->setMustParameters(Rect(10, 10, 260, 240), 3, 3, static_cast<int>(kCardCount), kScrollTypeHorizontal,
                             false);
    grid_->setDelegate(this);
    grid_->setChooseType(kChooseTypeNone);
    grid_->setDisStartY(5);
    grid_->setVerticalDisH(5);
    grid_->setIsHasFrame(false);
    grid_->setIsOnlyShow(true);
    grid_->setNeedArrow(false);
    grid_->setNeedPage(false);
    addChild(grid_, 1, kTagGrid);
    // Runs last, when the delegate and all the options above are in place.
    grid_->initGridScroll(false);
    return true;
}

void LuckyCardsLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int) {
    LuckyCardTurn::loadBack(cell);
}

SingleGridLayer* LuckyCardsLayer::cellOf(int index) const {
    return grid_ ? grid_->getCell(index) : nullptr;
}

void LuckyCardsLayer::gridScrollClick(GridScrollLayer* grid) {
    if (!grid) return;
    const int index = grid->getSelectIndex();
    if (index < 0 || index >= static_cast<int>(kCardCount)) return;
    // A turned card is no longer touchable.
    SingleGridLayer* cell = cellOf(index);
    // Both tests are needed: the finishing call makes all cells untouchable, while turned_ holds
    // just the cards that have been turned.
    if (!cell || !cell->getIsCanClick() || std::find(turned_.begin(), turned_.end(), index) != turned_.end())
        return;
    selected_ = index;
    if (delegate_) delegate_->LuckyCardsLayerClickGrid(static_cast<unsigned>(index));
}

void LuckyCardsLayer::TurnOverSelectedGrid(int itemId, int count) {
    SingleGridLayer* cell = cellOf(selected_);
    if (!cell || std::find(turned_.begin(), turned_.end(), selected_) != turned_.end()) return;
    // Recorded before the animation starts, so a second call for the same card returns at the
    // check above.
    turned_.push_back(selected_);
    cell->setIsCanClick(false);
    LuckyCardTurn::loadFace(cell, itemId, count, false);
    // No callback is given, because the end of the round is reported from turnOthers.
    LuckyCardTurn::turnOver(cell, kFrontFrame, nullptr, nullptr);
}

void LuckyCardsLayer::TurnOverLastSelectedGridAndFinish(const std::vector<_MOVE_ITEM_INFO_>& items) {
    if (!grid_ || !cellOf(0)) return;
    if (!items.empty()) TurnOverSelectedGrid(items.front().id, items.front().count);
    // With five entries the first goes to the touched card and four remain for the others. An
    // empty list gives an empty range and never forms begin() + 1.
    others_.assign(items.empty() ? items.end() : items.begin() + 1, items.end());
    for (int i = 0; i < static_cast<int>(kCardCount); ++i)
        if (SingleGridLayer* c = cellOf(i)) c->setIsCanClick(false);
    // Dropping an earlier timer first means that a repeated call starts the delay again with the
    // new list.
    unschedule(sel(&LuckyCardsLayer::turnOthers));
    scheduleOnce(sel(&LuckyCardsLayer::turnOthers), kOthersDelay);
}

void LuckyCardsLayer::turnOthers(float) {
    unschedule(sel(&LuckyCardsLayer::turnOthers));
    if (finished_) return;
    // With all nine cards up already no turn is left to call back, so the end is handled directly.
    if (turned_.size() >= kCardCount) {
        cardTurned(nullptr);
        return;
    }
    // Cards with nothing left to show still turn (face-less), so the game
    // always reaches its end.
    for (int i = 0; i < static_cast<int>(kCardCount); ++i) {
        if (std::find(turned_.begin(), turned_.end(), i) != turned_.end()) continue;
        SingleGridLayer* cell = cellOf(i);
        if (!cell) continue;
        turned_.push_back(i);
        if (!others_.empty()) {
            // The entry is copied to the card and not taken out, so two items can cover eight
            // cards and the same item may show more than once.
            const _MOVE_ITEM_INFO_& o = others_[static_cast<size_t>(random(0, static_cast<int>(others_.size()) - 1))];
            LuckyCardTurn::loadFace(cell, o.id, o.count, true);
        }
        LuckyCardTurn::turnOver(cell, nullptr, this, sel(&LuckyCardsLayer::cardTurned));
    }
}

// The cards turn together and each one reports here. The first to finish sets finished_, and the
// later calls return at once.
void LuckyCardsLayer::cardTurned(Node*) {
    if (finished_) return;
    finished_ = true;
    if (turned_.size() >= kCardCount && delegate_) delegate_->LuckyCardsLayerAllGridsDisplayed();
}
