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

GridScrollLayer* shownGrid(PotModel* window) {
    Node* layer = window ? window->getShownLayer() : nullptr;
    if (auto* pot = dynamic_cast<PotLayer*>(layer)) return pot->getGrid();
    if (auto* heroes = dynamic_cast<HeroHouseLayer*>(layer)) return heroes->getGrid();
    if (auto* gems = dynamic_cast<GemPotLayer*>(layer)) return gems->getGrid();
    if (auto* manuals = dynamic_cast<MethodPotLayer*>(layer)) return manuals->getGrid();
    return nullptr;
}

Node* showCell(GridScrollLayer* grid, int index) {
    if (!grid || index < 0) return nullptr;
    SingleGridLayer* cell = grid->getCell(index);
    if (!cell || !cell->getParent()) return nullptr;
    // The cell's page is the page layer that holds it.
    Array* pages = grid->getCCScrollLayer()->getPages();
    for (unsigned p = 0; pages && p < pages->count(); ++p)
        if (pages->objectAtIndex(p) == cell->getParent()) grid->selectPageIndex(static_cast<int>(p));
    return cell;
}

int heroIndex(int generalId) {
    const auto& heroes = GeneralListData::instance()->heroes;
    for (size_t i = 0; i < heroes.size(); ++i)
        if (heroes[i]->generalId == generalId) return static_cast<int>(i);
    return -1;
}

int equipIndex(const std::string& storageId) {
    const auto& equips = PotData::instance()->equips;
    for (size_t i = 0; i < equips.size(); ++i)
        if (equips[i]->storageId == storageId) return static_cast<int>(i);
    return -1;
}

int itemIndex(int itemId) {
    const auto& items = PotData::instance()->items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->itemId == itemId) return static_cast<int>(i);
    return -1;
}

int manualIndex(const std::string& storageId) {
    const auto& skills = SkillData::instance()->skills;
    for (size_t i = 0; i < skills.size(); ++i)
        if (skills[i].name == storageId) return static_cast<int>(i);
    return -1;
}

int gemIndex(int shopId) {
    const auto& gems = GemPotData::instance()->gems;
    for (size_t i = 0; i < gems.size(); ++i)
        if (gems[i].shopId == shopId) return static_cast<int>(i);
    return -1;
}

}  // namespace storage_test
