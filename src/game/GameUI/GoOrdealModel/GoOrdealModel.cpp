#include "game/GameUI/GoOrdealModel/GoOrdealModel.h"

bool GoOrdealModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"GO_ORDEAL_BT", "BOSS_BT", "BOSS_ACTIVITY", "EXPLORE_FORMATION"}, {18, 64, 64, 115});
    return true;
}
