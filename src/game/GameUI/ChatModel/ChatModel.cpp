/*
 * Sets up the window with help, a panel and two tabs.
 */
#include "game/GameUI/ChatModel/ChatModel.h"

bool ChatModel::init() {
    initWindow({.buttonModuleId = 51, .help = true, .panel = true}, {"PUBLIC_SPEAKER", "SELEVER_SPREAKER"});
    return true;
}
