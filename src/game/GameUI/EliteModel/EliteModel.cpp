#include "game/GameUI/EliteModel/EliteModel.h"

bool EliteModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true}, {"ELITE_FORCE"}, {23});
    return true;
}
