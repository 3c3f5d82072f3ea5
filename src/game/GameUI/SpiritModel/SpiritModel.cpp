#include "game/GameUI/SpiritModel/SpiritModel.h"

#include "game/protocol/GameAction.h"

bool SpiritModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true},
               {"MALL_MARK4", "REFINE_EQUIP", "REFINE_HERO"}, {43, 44, 45});
    return true;
}

void SpiritModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    // The spirit shop's goods each time its tab shows.
    if (getCurTab() == 0) GameAction::Instance()->ActionRequest(3701);
}
