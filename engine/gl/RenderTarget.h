#pragma once
#include "engine/gl/GLState.h"

namespace engine::gl {

class Texture2D;

// Draws into a texture: begin() binds a framebuffer with the texture as
// colour buffer and a viewport of its pixel size; end() restores the
// previous framebuffer and viewport. Nests. In null mode only the viewport
// bookkeeping happens.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Retains the texture; false when the framebuffer cannot be completed.
    bool init(Texture2D* texture);
    Texture2D* texture() const { return texture_; }
    void begin();
    void end();

private:
    GLuint framebuffer();
    Texture2D* texture_ = nullptr;
    GLuint fbo_ = 0;
    unsigned generation_ = 0;
    bool active_ = false;
    GLuint oldFramebuffer_ = 0;
    PixelRect oldViewport_;
};

}  // namespace engine::gl
