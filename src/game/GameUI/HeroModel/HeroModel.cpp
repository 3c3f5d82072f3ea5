#include "game/GameUI/HeroModel/HeroModel.h"

bool HeroModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"PREPARE_FOR_WAR", "TRAINTITLE", "CULTURETITLE", "BREAK_THROUGH_BT", "EAT_HERO"},
               {12, 13, 16, 46, 15});
    return true;
}
