/*
 * Sets up a window of three tabs and, whenever a tab is clicked, sends the request that fills it.
 * The two refine tabs share one layer, so the tab index tells it what to show.
 */
#include "game/GameUI/SpiritModel/SpiritModel.h"

#include "game/GameUI/SpiritModel/SpiritRefineLayer.h"
#include "game/protocol/GameAction.h"

bool SpiritModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true},
               {"MALL_MARK4", "REFINE_EQUIP", "REFINE_HERO"}, {43, 44, 45});
    return true;
}

void SpiritModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    const int tab = getCurTab();
    GameAction* action = GameAction::Instance();
    // The spirit shop's goods, or the list to refine, each time a tab shows.
    if (tab == 0) {
        action->ActionRequest(3701);
    } else if (auto* refine = dynamic_cast<SpiritRefineLayer*>(shownTabLayer())) {
        // Tab 1 gets the equipment hint and list, tab 2 the hero ones.
        refine->loadRefineryHint(tab == 2 ? kRefineryHero : kRefineryEquip);
        refine->askForList(tab == 1);
    }
}
