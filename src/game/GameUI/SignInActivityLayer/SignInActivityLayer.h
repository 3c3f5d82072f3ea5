#pragma once
#include "game/GameUI/common/StandInPopup.h"

// The sign-in gift activity popup.
class SignInActivityLayer : public StandInPopup {
public:
    // Shown on the running scene; null without one.
    static SignInActivityLayer* create();
    bool init() override;
};
