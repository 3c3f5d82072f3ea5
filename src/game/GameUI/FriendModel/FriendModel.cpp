#include "game/GameUI/FriendModel/FriendModel.h"

bool FriendModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true},
               {"REPORT_LETTER", "FRIEND_APPLY", "UIBUTTON_LETTER_4", "ENEMY_BT", "FRIEND_ACTIVE"},
               {8, 9, 10, 11, 48});
    return true;
}
