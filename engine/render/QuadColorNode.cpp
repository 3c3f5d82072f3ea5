/*
 * Keeps vertex colours in step with the displayed colour and opacity. Each override lets NodeRGBA
 * change its state first and then calls updateColor(), so the hook sees the new values.
 */
#include "engine/render/QuadColorNode.h"

namespace engine {

void QuadColorNode::setOpacityModifyRGB(bool value) {
    NodeRGBA::setOpacityModifyRGB(value);
    updateColor();
}

void QuadColorNode::updateDisplayedColor(const ccColor3B& parentColor) {
    NodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void QuadColorNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    NodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void QuadColorNode::setParent(Node* parent) {
    NodeRGBA::setParent(parent);
    updateDisplayedColor(parentDisplayedColor());
    updateDisplayedOpacity(parentDisplayedOpacity());
}

// Each product is computed as int, so it cannot overflow a byte: 200 at opacity 128 gives 25600 /
// 255, cut to 100.
ccColor4B QuadColorNode::vertexColor() const {
    ccColor4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    if (opacityModifyRGB_) {
        c.r = static_cast<uint8_t>(c.r * displayedOpacity_ / 255);
        c.g = static_cast<uint8_t>(c.g * displayedOpacity_ / 255);
        c.b = static_cast<uint8_t>(c.b * displayedOpacity_ / 255);
    }
    return c;
}

}  // namespace engine
