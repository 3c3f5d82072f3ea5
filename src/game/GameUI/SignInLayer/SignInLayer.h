#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The pick-a-card reward window; its card clicks send request actionId
// (4009 for the sign-in streak).
class SignInLayer : public LazyTabWindow {
public:
    // Opens on the window stack, like every window.
    static SignInLayer* create(int actionId, int kind);
    bool init() override;
    int getActionId() const { return actionId_; }
    int getKind() const { return kind_; }

private:
    SignInLayer() : LazyTabWindow("SignInLayer") {}
    int actionId_ = 4009;
    int kind_ = 0;
};
