#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"

#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/TabModelLayer.h"

using namespace engine;

namespace {
constexpr short kModule = 69;
}

SignInActivityLayer* SignInActivityLayer::create() {
    return createWithInit(new SignInActivityLayer(), [](SignInActivityLayer* l) { return l->init(); });
}

bool SignInActivityLayer::init() {
    if (!Layer::init()) return false;
    // The window is made with the one reference its window stack drops.
    auto* window = new TabModelLayer();
    window->init();
    window->loadButton(kModule, true, true);
    window->setTabIndex(0, Point(), 0, false);
    window->addChild(this);
    window_ = window;
    const Size win = Director::instance()->getWinSize();
    const struct {
        const char* text;
        const char* font;
        float size, y;
    } lines[] = {{CCLocalizedString("SIGN_IN_GIFT"), "STLiti", 26, win.height - 18},
                 {CCLocalizedString(LazyTabWindow::kNotThereYet), "Arial", 14, win.height / 2}};
    for (const auto& l : lines) {
        if (LabelTTF* label = getLabel(l.text, nullptr, l.font, l.size, Size(), gl::TextHAlign::Center)) {
            label->setPosition(win.width / 2, l.y);
            addChild(label);
        }
    }
    return true;
}
