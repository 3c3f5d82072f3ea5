#pragma once
#include "engine/core/Layer.h"
#include "engine/core/RGBAProtocol.h"

namespace engine {

// A layer filled with one colour (window-sized by default). It keeps the
// quad to draw in node space and its colours (displayed colour and opacity)
// up to date; draw() hands it to the renderer.
class LayerColor : public RGBAImpl<Layer> {
public:
    static LayerColor* create();
    static LayerColor* create(const ccColor4B& color);
    static LayerColor* create(const ccColor4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const ccColor4B& color);
    virtual bool initWithColor(const ccColor4B& color, float width, float height);

    void setContentSize(const Size& s) override;
    void changeWidth(float w) { setContentSize(Size(w, contentSize_.height)); }
    void changeHeight(float h) { setContentSize(Size(contentSize_.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void setColor(const ccColor3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    // Lower-left, lower-right, upper-left, upper-right (a triangle strip).
    const Point* getQuadVertices() const { return vertices_; }
    const ccColor4F* getQuadColors() const { return colors_; }

    void draw() override;

protected:
    virtual void updateColor();

    Point vertices_[4];
    ccColor4F colors_[4];
};

}  // namespace engine
