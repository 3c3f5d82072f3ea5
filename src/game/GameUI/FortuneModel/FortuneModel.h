#pragma once
#include "game/GameUI/common/StandInPopup.h"

// The fortune popup; the city poll stops while it is open.
class FortuneModel : public StandInPopup {
public:
    // Shown on the running scene; null when it cannot be made.
    static FortuneModel* create();
    bool init() override;
};
