#include "game/GameUI/SystemModel/SystemModel.h"

bool SystemModel::init() {
    initWindow({.buttonModuleId = 62, .help = false, .panel = true}, {"SYSTEM_SETTIN_TITLE"});
    return true;
}
