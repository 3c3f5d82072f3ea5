#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipModel.h"

bool UnrealChampionshipModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"UNREAL_CHAMPIONSHIP", "TOP_CHAMPIONSHIP", "DECISIVE_BATTLE"}, {40, 41, 42});
    return true;
}
