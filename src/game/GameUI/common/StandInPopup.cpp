/*
 * Puts a small panel with a title, a text and a close button on the running scene, inside a dimmed
 * modal layer of its own. initPopup gets that layer from showDimmedModalLayer, hangs the panel in
 * it and pauses the city last, so a failed start leaves the city running. closeCallBack resumes
 * the city and dismisses the layer; modal_ is set only between the two.
 */
#include "game/GameUI/common/StandInPopup.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CityHooks.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

CCModalLayer* showDimmedModalLayer(uint8_t opacity) {
    // Tested before the layer is made, so a failed call leaves nothing behind.
    if (!Director::instance()->getRunningScene()) return nullptr;
    const Size win = Director::instance()->getWinSize();
    auto* modal = new CCModalLayer(Rect(0, 0, win.width, win.height));
    modal->setTouchEnabled(true);
    modal->show(false);
    modal->addChild(LayerColor::create({0, 0, 0, opacity}, win.width, win.height));
    return modal;
}

bool StandInPopup::initPopup(const char* titleKey, const std::string& text, bool pausesCity) {
    if (!Node::init()) return false;
    CCModalLayer* modal = showDimmedModalLayer(120);
    if (!modal) return false;
    modal_ = modal;
    const Size win = Director::instance()->getWinSize();

    setContentSize(Size(kWidth, kHeight));
    // In a 480 x 320 window this comes to (110, 60).
    setPosition((win.width - kWidth) / 2, (win.height - kHeight) / 2);
    modal->addChild(this, 1, CCModalLayer::kTagContent);
    if (NineSliceSprite* bg = NineSliceSprite::create(FIT_STR("1006", "png"), Size(kWidth, kHeight))) {
        bg->setPosition(kWidth / 2, kHeight / 2);
        addChild(bg);
    }
    if (LabelTTF* title =
            getLabel(CCLocalizedString(titleKey), nullptr, "STLiti", 16, Size(), gl::TextHAlign::Center)) {
        title->setPosition(kWidth / 2, kHeight - 24);
        addChild(title, 1, kTagTitle);
    }
    if (LabelTTF* body =
            getLabel(text.c_str(), nullptr, "Arial", 12, Size(kWidth - 40, 0), gl::TextHAlign::Center)) {
        body->setPosition(kWidth / 2, kHeight / 2);
        addChild(body, 1, kTagText);
    }
    const std::string closeFile = FIT_STR("6020", "png");
    CCButton* close = getButton(this, sel(&StandInPopup::closeCallBack), closeFile.c_str(), closeFile.c_str(),
                                nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
    if (close) {
        const Size s = close->getContentSize();
        // Lets the button overhang the top right corner by 5: one 40 wide has its centre at x 245
        // and its right edge at 265.
        close->setPosition(kWidth - s.width * 0.5f + 5, kHeight - s.height * 0.5f + 5);
        addChild(close, 2, kTagClose);
    }
    pausesCity_ = pausesCity;
    if (pausesCity_) CityHooks::pause(true);
    return true;
}

void StandInPopup::closeCallBack(Object*) {
    if (!modal_) return;
    // The popup may lose its last reference with the modal layer; the guard keeps it alive until
    // the handler returns.
    RetainGuard<StandInPopup> keep(this);
    CCModalLayer* modal = modal_;
    // Cleared before the dismissal, so a second click returns at the top and resumes nothing
    // twice.
    modal_ = nullptr;
    if (pausesCity_) CityHooks::pause(false);
    modal->dimiss(0.1f);
}
