/*
 * Sets up a window of two tabs, BOSS_BT before BOSS_ACTIVITY.
 */
#include "game/GameUI/BossModel/BossModel.h"

bool BossModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false}, {"BOSS_BT", "BOSS_ACTIVITY"}, {64, 64});
    return true;
}
