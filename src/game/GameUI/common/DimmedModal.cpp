/*
 * Builds the modal in a fixed order: touches on, shown without animation, then a window-sized
 * black layer whose alpha is the caller's only choice.
 */
#include "game/GameUI/common/DimmedModal.h"

#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"

using namespace engine;

CCModalLayer* showDimmedModal(uint8_t alpha) {
    const Size win = Director::instance()->getWinSize();
    auto* modal = new CCModalLayer(Rect());
    modal->setTouchEnabled(true);
    modal->show(false);
    modal->addChild(LayerColor::create({0, 0, 0, alpha}, win.width, win.height));
    return modal;
}
