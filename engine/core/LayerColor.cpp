/*
 * Keeps four corner points and four vertex colours in step with the layer's size, colour and
 * opacity, so that drawing only has to pass the layer to the render hooks. The colour and opacity
 * setters call the base class first and then copy the displayed values into the vertices through
 * updateColor(). The create() overloads all end in the three-argument initWithColor().
 */
#include "engine/core/LayerColor.h"

#include "engine/core/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    return createWithInit(new LayerColor(), [](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const ccColor4B& color) {
    return createWithInit(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const ccColor4B& color, float width, float height) {
    return createWithInit(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor(ccColor4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(const ccColor4B& color) {
    const Size win = Director::instance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const ccColor4B& color, float width, float height) {
    // The base init sets the window size first; the requested size replaces it below.
    if (!Layer::init()) return false;
    // These fields are written directly, past the setters, so updateColor() has to be called
    // explicitly below.
    realColor_ = displayedColor_ = {color.r, color.g, color.b};
    realOpacity_ = displayedOpacity_ = color.a;
    setContentSize(Size(width, height));
    updateColor();
    return true;
}

void LayerColor::setContentSize(const Size& s) {
    vertices_[0] = Point(0, 0);
    vertices_[1] = Point(s.width, 0);
    vertices_[2] = Point(0, s.height);
    vertices_[3] = Point(s.width, s.height);
    RGBAImpl<Layer>::setContentSize(s);
}

void LayerColor::setColor(const ccColor3B& color) {
    RGBAImpl<Layer>::setColor(color);
    updateColor();
}

void LayerColor::setOpacity(uint8_t opacity) {
    RGBAImpl<Layer>::setOpacity(opacity);
    updateColor();
}

void LayerColor::updateDisplayedColor(const ccColor3B& parentColor) {
    RGBAImpl<Layer>::updateDisplayedColor(parentColor);
    updateColor();
}

void LayerColor::updateDisplayedOpacity(uint8_t parentOpacity) {
    RGBAImpl<Layer>::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void LayerColor::updateColor() {
    // All four corners get one colour; an opacity of 51 is passed as 51 / 255 = 0.2.
    const ccColor4F c = toColor4F(displayedColor_, displayedOpacity_ / 255.f);
    for (ccColor4F& v : colors_) v = c;
}

void LayerColor::draw() {
    if (RenderHooks* hooks = Director::instance()->getRenderHooks()) hooks->drawLayerColor(*this);
}

}  // namespace engine
