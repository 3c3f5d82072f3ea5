#include "game/GameUI/CollectLayer/CollectLayer.h"

bool CollectLayer::init() {
    initWindow({.buttonModuleId = 95, .help = true, .panel = true}, {"COLLECT"});
    return true;
}
