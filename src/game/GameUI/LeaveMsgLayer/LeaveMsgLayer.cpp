#include "game/GameUI/LeaveMsgLayer/LeaveMsgLayer.h"

bool LeaveMsgLayer::init() {
    if (!initWithBg("")) return false;
    tabTitles_.push_back("FRIEND_LEAVEMAG");
    loadButton(kModuleId, true, true);
    setTabIndex(0, engine::Point(), 0, false);
    return true;
}
