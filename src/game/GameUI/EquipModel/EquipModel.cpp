#include "game/GameUI/EquipModel/EquipModel.h"

bool EquipModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false}, {"STRENGTITLE", "GEM_MOUNTING"}, {7, 32});
    return true;
}
