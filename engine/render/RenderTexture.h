#pragma once
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

namespace engine {

namespace gl {
class RenderTarget;
class Texture2D;
}  // namespace gl
class Sprite;

// A texture to draw nodes into. Between begin() and end(), visit() of any
// node draws into the texture, where world points map onto the texture's
// points (0, 0 at its lower-left). The texture is shown by a sprite child
// centred on the node's position, so the render texture is placed like a
// sprite. In null mode only the sizes exist.
class RenderTexture : public Node {
public:
    // Width and height in points (pixels = points x content scale); null
    // for an empty size.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    virtual bool initWithWidthAndHeight(int width, int height);

    void begin();
    // begin(), then the whole texture cleared to the colour.
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the whole texture now.
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return sprite_; }
    gl::Texture2D* getTexture() const;

private:
    Sprite* sprite_ = nullptr;
    std::unique_ptr<gl::RenderTarget> target_;
    Size size_;
    bool active_ = false;
    bool outerScissor_ = false;
};

}  // namespace engine
