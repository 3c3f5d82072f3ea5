/*
 * Declares a sprite batch that acts as one coloured object. The box's own colour and opacity are
 * the reference values, and the tiles receive copies when they are made or when a setter runs.
 * Cascading is reported as off, and its setters do nothing.
 */
#pragma once
#include "engine/core/RGBAProtocol.h"
#include "engine/render/SpriteBatchNode.h"

// A box tiled from a picture cut into 3 x 3 cells: corners, edges and
// middle cells repeated to fill whole cells, centred on the anchor.
class DecoratedBox : public engine::SpriteBatchNode, public engine::RGBAProtocol {
public:
    static DecoratedBox* decoratedBoxWithFile(const char* file, float width, float height);
    virtual bool initWithFile(const char* file, float width, float height);
    // Drops all children, including ones added from outside, and tiles anew; needs the cell sizes
    // that initWithFile sets.
    void resizeToWidth(float width, float height);

    float getCellSizeX() const { return cellSizeX_; }
    float getCellSizeY() const { return cellSizeY_; }
    float getBoxWidth() const { return boxWidth_; }
    float getBoxHeight() const { return boxHeight_; }

    void setColor(const engine::ccColor3B& colour) override;
    const engine::ccColor3B& getColor() const override { return colour_; }
    // No parent tint is mixed in, so the displayed colour equals the set one.
    const engine::ccColor3B& getDisplayedColor() const override { return colour_; }
    uint8_t getOpacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getDisplayedOpacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override { return false; }
    void setCascadeColorEnabled(bool) override {}
    bool isCascadeOpacityEnabled() const override { return false; }
    void setCascadeOpacityEnabled(bool) override {}
    void updateDisplayedColor(const engine::ccColor3B&) override {}
    void updateDisplayedOpacity(uint8_t) override {}

private:
    // Size of one picture cell, a third of the texture each way; 0 until initWithFile has run.
    float cellSizeX_ = 0, cellSizeY_ = 0;
    float boxWidth_ = 0, boxHeight_ = 0;
    uint8_t opacity_ = 255;
    engine::ccColor3B colour_{255, 255, 255};
};
