#pragma once
#include "game/GameUI/common/StandInPopup.h"

// The pick-a-card reward window; its card clicks send request actionId.
class SignInLayer : public StandInPopup {
public:
    // Shown on the running scene; null without one.
    static SignInLayer* create(int actionId, int kind);
    int getActionId() const { return actionId_; }
    int getKind() const { return kind_; }

private:
    int actionId_ = 0;
    int kind_ = 0;
};
