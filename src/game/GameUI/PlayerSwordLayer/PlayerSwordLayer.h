#pragma once
#include "game/GameUI/common/StandInPopup.h"

// The fighting-strength panel; the city poll stops while it is open.
class PlayerSwordLayer : public StandInPopup {
public:
    // Shown on the running scene; null without one.
    static PlayerSwordLayer* create();
    bool init() override;
};
