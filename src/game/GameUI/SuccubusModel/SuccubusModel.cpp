#include "game/GameUI/SuccubusModel/SuccubusModel.h"

bool SuccubusModel::init() {
    initWindow({.buttonModuleId = 56, .help = true, .panel = false}, {"PET_BT"});
    return true;
}
