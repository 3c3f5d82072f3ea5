#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"

bool ActivitiesModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"ACTIVITIES", "DELICACY_ACTIVITY", "PAWN_SHOP", "BLODDY_BATTLE_XIANGYANG"},
               {20, 106, 99, 47});
    return true;
}
