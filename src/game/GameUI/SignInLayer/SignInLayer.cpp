#include "game/GameUI/SignInLayer/SignInLayer.h"

SignInLayer* SignInLayer::create(int actionId, int kind) {
    // A window is made with the one reference its window stack drops.
    auto* w = new SignInLayer();
    w->actionId_ = actionId;
    w->kind_ = kind;
    w->init();
    return w;
}

bool SignInLayer::init() {
    const bool streak = actionId_ != 1707 && actionId_ != 3604;
    initWindow({.buttonModuleId = 0, .help = false, .panel = false},
               {streak ? "REWARD_OF_SIGN_IN_CONTINUOUSLY" : "RECEIVE_REWARDS"});
    setTabIndex(0, engine::Point(), 0, false);
    return true;
}
