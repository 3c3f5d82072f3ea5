#include "game/GameUI/TeamForceLayer/TeamForceLayer.h"

bool TeamForceLayer::init() {
    initWindow({.buttonModuleId = 25, .help = true, .panel = true}, {});
    // No titles: the content is shown at once.
    tabMenuClick();
    return true;
}
