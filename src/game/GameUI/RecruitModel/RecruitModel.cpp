/*
 * Sets up the recruit window with one tab title and help.
 */
#include "game/GameUI/RecruitModel/RecruitModel.h"

bool RecruitModel::init() {
    initWindow({.buttonModuleId = 4, .help = true, .panel = false}, {"RECRUITTITLE"});
    return true;
}
