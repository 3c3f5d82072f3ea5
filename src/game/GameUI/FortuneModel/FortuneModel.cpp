#include "game/GameUI/FortuneModel/FortuneModel.h"

#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/LazyTabWindow.h"

FortuneModel* FortuneModel::create() {
    return engine::createWithInit(new FortuneModel(), [](FortuneModel* p) { return p->init(); });
}

bool FortuneModel::init() {
    return initPopup("FORTUNE_BREAKES", CCLocalizedString(LazyTabWindow::kNotThereYet), true);
}
