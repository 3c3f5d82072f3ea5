/*
 * Gives a node its own colour and opacity, plus displayed values that include the parent's share.
 * A setter stores the own value and fetches the parent's displayed one; updateDisplayedColor and
 * updateDisplayedOpacity then multiply the two and, when this node cascades, hand the result to
 * its children, so a change can run down the subtree. Colour and opacity follow separate flags.
 * Parents and children are reached through dynamic_cast, so a node without RGBAProtocol takes no
 * part and the walk stops there.
 */
#pragma once
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

namespace engine {

// Colour and opacity of a node. The displayed values are the node's own
// mixed with its parent's displayed ones when the parent cascades.
class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor() const = 0;
    virtual const ccColor3B& getDisplayedColor() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool enabled) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    virtual void updateDisplayedColor(const ccColor3B& parentColor) = 0;
    virtual void updateDisplayedOpacity(uint8_t parentOpacity) = 0;
};

// RGBAProtocol on top of a node class (Node, Layer, ...).
template <class Base>
class RGBAImpl : public Base, public RGBAProtocol {
public:
    void setColor(const ccColor3B& color) override {
        realColor_ = color;
        updateDisplayedColor(parentDisplayedColor());
    }
    const ccColor3B& getColor() const override { return realColor_; }
    const ccColor3B& getDisplayedColor() const override { return displayedColor_; }

    void setOpacity(uint8_t opacity) override {
        realOpacity_ = opacity;
        updateDisplayedOpacity(parentDisplayedOpacity());
    }
    uint8_t getOpacity() const override { return realOpacity_; }
    uint8_t getDisplayedOpacity() const override { return displayedOpacity_; }

    void setOpacityModifyRGB(bool value) override { opacityModifyRGB_ = value; }
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

    bool isCascadeColorEnabled() const override { return cascadeColor_; }
    // Stores the flag only; displayed colours in the subtree change at the next setColor or
    // updateDisplayedColor.
    void setCascadeColorEnabled(bool enabled) override { cascadeColor_ = enabled; }
    bool isCascadeOpacityEnabled() const override { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool enabled) override { cascadeOpacity_ = enabled; }

    void updateDisplayedColor(const ccColor3B& parent) override {
        // Integer division drops the fraction: 200 under a parent value of 128 gives 25600 / 255 =
        // 100, while a parent value of 255 leaves the channel as it is.
        displayedColor_ = {static_cast<uint8_t>(realColor_.r * parent.r / 255),
                           static_cast<uint8_t>(realColor_.g * parent.g / 255),
                           static_cast<uint8_t>(realColor_.b * parent.b / 255)};
        if (!cascadeColor_) return;
        for (Node* child : each<Node>(this->getChildren()))
            if (auto* c = dynamic_cast<RGBAProtocol*>(child)) c->updateDisplayedColor(displayedColor_);
    }

    void updateDisplayedOpacity(uint8_t parent) override {
        // The product is computed as an int, so 255 * 255 fits, and the division brings it back
        // into 0..255.
        displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parent / 255);
        if (!cascadeOpacity_) return;
        for (Node* child : each<Node>(this->getChildren()))
            if (auto* c = dynamic_cast<RGBAProtocol*>(child)) c->updateDisplayedOpacity(displayedOpacity_);
    }

protected:
    ccColor3B parentDisplayedColor() const {
        // The cast yields null both for a missing parent and for one without RGBAProtocol; white
        // is used then, which leaves the own colour unchanged by the product.
        auto* p = dynamic_cast<RGBAProtocol*>(this->getParent());
        return p && p->isCascadeColorEnabled() ? p->getDisplayedColor() : kColorWhite;
    }
    uint8_t parentDisplayedOpacity() const {
        auto* p = dynamic_cast<RGBAProtocol*>(this->getParent());
        return p && p->isCascadeOpacityEnabled() ? p->getDisplayedOpacity() : 255;
    }

    ccColor3B realColor_ = kColorWhite;
    ccColor3B displayedColor_ = kColorWhite;
    uint8_t realOpacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool opacityModifyRGB_ = false;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
};

// A plain node with colour and opacity (base of sprites and labels).
class NodeRGBA : public RGBAImpl<Node> {
public:
    ENGINE_CREATE_FUNC(NodeRGBA)
};

}  // namespace engine
