#include "game/GameUI/ArenaModel/ArenaModel.h"

bool ArenaModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false}, {"ARENA", "PK_FORMATION"}, {19, 111});
    return true;
}
