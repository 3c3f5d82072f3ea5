#include "game/GameUI/ScienceModel/ScienceModel.h"

bool ScienceModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true}, {"SCIENCE_TITLE"}, {21});
    return true;
}
