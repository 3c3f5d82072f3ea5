#pragma once
#include <string>

#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/render/QuadColorNode.h"

namespace engine {

namespace gl {
class Texture2D;
}

// A picture drawn at any size from a 3 x 3 cut: the corners keep their size,
// the edges stretch along their side and the centre both ways. The cut is
// given by the centre part's rectangle in the picture (points, y down from
// the picture's top); by default the middle third of each side. When the
// size is smaller than two borders, the borders shrink to fit. Anchor
// (0.5, 0.5); a negative scale mirrors it, rotation turns it. Drawn as nine
// quads through the quad batch (one draw call).
class NineSliceSprite : public QuadColorNode {
public:
    // Null when the picture cannot be loaded.
    static NineSliceSprite* create(const std::string& file, const Size& size);
    static NineSliceSprite* create(const std::string& file, const Rect& centre, const Size& size);
    static NineSliceSprite* createWithTexture(gl::Texture2D* texture, const Rect& centre, const Size& size);
    ~NineSliceSprite() override;

    // An empty centre rectangle picks the middle thirds.
    virtual bool initWithTexture(gl::Texture2D* texture, const Rect& centre, const Size& size);
    virtual bool initWithFile(const std::string& file, const Rect& centre, const Size& size);

    gl::Texture2D* getTexture() const { return texture_; }
    const Rect& getCapInsets() const { return centre_; }
    void setCapInsets(const Rect& centre);
    // The drawn size.
    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return contentSize_; }
    // Size of the picture in points.
    Size getOriginalSize() const;

    void setBlendFunc(const gl::BlendFunc& blend) { blend_ = blend; }
    const gl::BlendFunc& getBlendFunc() const { return blend_; }

    // The quads in node space, bottom row first (left, middle, right); empty
    // parts are left out.
    const gl::Quad* getQuads() const { return quads_; }
    unsigned getQuadCount() const { return quadCount_; }

    void draw() override;

protected:
    void rebuild();
    void updateColor() override { rebuild(); }

    gl::Texture2D* texture_ = nullptr;
    Rect centre_;
    gl::BlendFunc blend_ = gl::kBlendPremultiplied;
    gl::Quad quads_[9];
    unsigned quadCount_ = 0;
};

}  // namespace engine
