#include "game/GameUI/SignInLayer/SignInLayer.h"

#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/LazyTabWindow.h"

SignInLayer* SignInLayer::create(int actionId, int kind) {
    return engine::createWithInit(new SignInLayer(), [&](SignInLayer* p) {
        p->actionId_ = actionId;
        p->kind_ = kind;
        return p->initPopup("SIGN_IN_REWARD_TITLE", CCLocalizedString(LazyTabWindow::kNotThereYet), false);
    });
}
