/*
 * Sets up the tabbed window with three captions and three matching numbers.
 */
#include "game/GameUI/TaskModel/TaskModel.h"

bool TaskModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"ACTIVE_TASK", "QUICK_EMIGRATED", "ACHIEVEID"}, {60, 31, 49});
    return true;
}
