/*
 * Redirects drawing into a texture through a framebuffer that is made on demand and rebuilt when
 * the context generation changes. begin() saves the current binding and viewport for end(), so
 * nested targets must end in reverse order.
 */
#include "engine/gl/RenderTarget.h"

#include "engine/gl/Draw.h"
#include "engine/gl/Texture2D.h"

namespace engine::gl {

RenderTarget::~RenderTarget() {
    if (active_) end();
    deleteFramebuffer(fbo_, generation_);
    if (texture_) texture_->release();
}

bool RenderTarget::init(Texture2D* texture) {
    if (!texture) return false;
    // Retained before the release, so passing the current texture again keeps it alive.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    deleteFramebuffer(fbo_, generation_);
    fbo_ = 0;
    return !hasContext() || framebuffer() != 0;
}

GLuint RenderTarget::framebuffer() {
    if (!hasContext() || !texture_) return 0;
    // A name from an earlier context generation means nothing in this one.
    if (fbo_ && generation_ == contextGeneration()) return fbo_;
    generation_ = contextGeneration();
    fbo_ = createFramebuffer();
    const GLuint previous = boundFramebuffer();
    bindFramebuffer(fbo_);
    const bool ok = framebufferTexture(texture_->getName());
    bindFramebuffer(previous);
    if (!ok) {
        deleteFramebuffer(fbo_, generation_);
        fbo_ = 0;
    }
    return fbo_;
}

void RenderTarget::begin() {
    if (active_ || !texture_) return;
    // Pending draws belong to the old target, so they go out before the switch; end() likewise
    // flushes into the texture.
    flushBatch();
    active_ = true;
    oldFramebuffer_ = boundFramebuffer();
    oldViewport_ = viewport();
    bindFramebuffer(framebuffer());
    setViewport({0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()});
}

void RenderTarget::end() {
    if (!active_) return;
    flushBatch();
    active_ = false;
    bindFramebuffer(oldFramebuffer_);
    setViewport(oldViewport_);
}

}  // namespace engine::gl
