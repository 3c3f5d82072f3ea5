#include "game/GameUI/PlayerSwordLayer/PlayerSwordLayer.h"

#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/LazyTabWindow.h"

PlayerSwordLayer* PlayerSwordLayer::create() {
    return engine::createWithInit(new PlayerSwordLayer(), [](PlayerSwordLayer* p) { return p->init(); });
}

bool PlayerSwordLayer::init() {
    return initPopup("FIGHT_STRENGTH", CCLocalizedString(LazyTabWindow::kNotThereYet), true);
}
