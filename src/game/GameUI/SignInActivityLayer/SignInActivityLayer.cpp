#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"

#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/LazyTabWindow.h"

SignInActivityLayer* SignInActivityLayer::create() {
    return engine::createWithInit(new SignInActivityLayer(),
                                  [](SignInActivityLayer* p) { return p->init(); });
}

bool SignInActivityLayer::init() {
    return initPopup("SIGN_IN_GIFT_TITLE", CCLocalizedString(LazyTabWindow::kNotThereYet), false);
}
