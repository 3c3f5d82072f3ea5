#pragma once
#include <cstdint>

#include "engine/core/RGBAProtocol.h"

namespace engine {

// Colour and opacity of a node drawn from quads: whenever its displayed
// colour or opacity may have changed (its own values, a cascading parent's,
// a new parent, opacity-modifies-RGB), updateColor() runs so that the quads'
// vertex colours follow.
class QuadColorNode : public NodeRGBA {
public:
    void setOpacityModifyRGB(bool value) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    // Takes the new parent's displayed colour and opacity when it cascades.
    void setParent(Node* parent) override;

protected:
    virtual void updateColor() {}
    // The displayed colour and opacity, premultiplied when opacity modifies
    // RGB.
    ccColor4B vertexColor() const;
};

}  // namespace engine
