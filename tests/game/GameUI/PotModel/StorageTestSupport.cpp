/*
 * Leads from a record's id to a cell that can be tapped. The index functions give the record's
 * position in its data holder's list, and showCell() takes that number as the cell's index in the
 * grid that shownGrid() finds. This works only once the list has arrived, and while the grid shows
 * its records in list order.
 */
#include "StorageTestSupport.h"

#include "CCKit/CCScrollLayer.h"
#include "engine/base/Array.h"
#include "game/GameUI/PotModel/GemPotLayer.h"
#include "game/GameUI/PotModel/HeroHouseLayer.h"
#include "game/GameUI/PotModel/MethodPotLayer.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/data/GemPotData.h"
#include "game/data/GeneralListData.h"
#include "game/data/PotData.h"
#include "game/data/SkillData.h"

using namespace engine;

namespace storage_test {

// A null window or an unknown layer ends in null, which showCell() accepts. Items and equipment
// share the PotLayer branch.
GridScrollLayer* shownGrid(PotModel* window) {
    Node* layer = window ? window->getShownLayer() : nullptr;
    if (auto* pot = dynamic_cast<PotLayer*>(layer)) return pot->getGrid();
    if (auto* heroes = dynamic_cast<HeroHouseLayer*>(layer)) return heroes->getGrid();
    if (auto* gems = dynamic_cast<GemPotLayer*>(layer)) return gems->getGrid();
    if (auto* manuals = dynamic_cast<MethodPotLayer*>(layer)) return manuals->getGrid();
    return nullptr;
}

// An index of -1 from a failed search gives null here, so callers need only check the cell.
Node* showCell(GridScrollLayer* grid, int index) {
    if (!grid || index < 0) return nullptr;
    SingleGridLayer* cell = grid->getCell(index);
    if (!cell || !cell->getParent()) return nullptr;
    // The cell's page is the page layer that holds it.
    Array* pages = grid->getCCScrollLayer()->getPages();
    // The grid turns only when a page is the cell's parent; otherwise the cell is returned with
    // the page unchanged.
    for (unsigned p = 0; pages && p < pages->count(); ++p)
        if (pages->objectAtIndex(p) == cell->getParent()) grid->selectPageIndex(static_cast<int>(p));
    return cell;
}

namespace {

// The position of the first record for which match holds; -1 when none.
template <class List, class Match>
int indexWhere(const List& list, Match match) {
    // With duplicate ids the first record wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (match(list[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace

int heroIndex(int generalId) {
    return indexWhere(GeneralListData::instance()->heroes, [&](const auto& h) { return h->generalId == generalId; });
}

int equipIndex(const std::string& storageId) {
    return indexWhere(PotData::instance()->equips, [&](const auto& e) { return e->storageId == storageId; });
}

int itemIndex(int itemId) {
    return indexWhere(PotData::instance()->items, [&](const auto& i) { return i->itemId == itemId; });
}

// For manuals the storage id is compared with the record's name field.
int manualIndex(const std::string& storageId) {
    return indexWhere(SkillData::instance()->skills, [&](const SkillInfo& s) { return s.name == storageId; });
}

int gemIndex(int shopId) {
    return indexWhere(GemPotData::instance()->gems, [&](const GemInfo& g) { return g.shopId == shopId; });
}

}  // namespace storage_test
