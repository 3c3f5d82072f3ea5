/*
 * Opens a window of two tabs, the hero and the equipment collection.
 */
#include "game/GameUI/HeroesMapModel/HeroesMapModel.h"

bool HeroesMapModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false}, {"HERO_LIST_TITLE", "EQUIP_LIST_TITLE"},
               {27, 28});
    return true;
}
