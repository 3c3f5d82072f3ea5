#include "game/GameUI/MethodModel/MethodModel.h"

bool MethodModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"UIBUTTON_LETTER_11", "SYNTHESIS", "PIUNDER_FORMATION"}, {68, 33, 116});
    return true;
}
