/*
 * Sets up a two-tab window: system mail, then customer service.
 */
#include "game/GameUI/EmailModel/EmailModel.h"

bool EmailModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true}, {"SYSTEM_EMAIL", "ONLINE_CUSTOMER"},
               {108, 107});
    return true;
}
