#include "game/GameUI/SpiritModel/SpiritModel.h"

bool SpiritModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true},
               {"MALL_MARK4", "REFINE_EQUIP", "REFINE_HERO"}, {43, 44, 45});
    return true;
}
