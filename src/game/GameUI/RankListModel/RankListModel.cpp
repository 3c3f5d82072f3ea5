/*
 * Gives the window four tab titles, in the order of RankListLayer's kTabTypes.
 */
#include "game/GameUI/RankListModel/RankListModel.h"

bool RankListModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"FIGHT_STRENGTH", "LEVEL", "ARENA", "UNREAL_CHAMPIONSHIP"}, {26, 26, 26, 40});
    return true;
}
