/*
 * Redirects node drawing into an offscreen texture and shows the result through a child sprite.
 * Initialisation builds the texture, hands it to a render target and a sprite, then clears it
 * through the same begin() and end() pair that callers use. begin() puts its own projection,
 * model-view and scissor state in place and end() takes it away again, so the two must bracket the
 * drawing. The pair does not nest: a second begin() is ignored, and the first end() closes it.
 */
#include "engine/render/RenderTexture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Matrix.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/RenderTarget.h"
#include "engine/gl/Texture2D.h"
#include "engine/render/Sprite.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    return createWithInit(new RenderTexture(), [&](RenderTexture* r) { return r->initWithWidthAndHeight(width, height); });
}

RenderTexture::~RenderTexture() {
    if (active_) end();
    safeRelease(sprite_);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (width <= 0 || height <= 0 || !Node::init()) return false;
    const float scale = gl::contentScale();
    // Rounded up so that a fractional scale keeps the last partial pixel: 101 points at scale 1.5
    // are 151.5, hence 152 pixels.
    const int pw = static_cast<int>(std::ceil(static_cast<float>(width) * scale));
    const int ph = static_cast<int>(std::ceil(static_cast<float>(height) * scale));
    if (gl::hasContext() && (pw > gl::maxTextureSize() || ph > gl::maxTextureSize())) {
        logWarn("render texture: %d x %d pixels is too large", pw, ph);
        return false;
    }
    auto* texture = new gl::Texture2D();
    if (!texture->initWithData(nullptr, pw, ph, true)) {
        texture->release();
        return false;
    }
    target_ = std::make_unique<gl::RenderTarget>();
    const bool ready = target_->init(texture);
    sprite_ = ready ? Sprite::createWithTexture(texture) : nullptr;
    // The sprite took its own reference in setTexture(), so the creation reference is given up
    // here, on success and on failure alike.
    texture->release();
    if (!sprite_) {
        logWarn("render texture: no framebuffer for %d x %d pixels", pw, ph);
        return false;
    }
    // This reference pairs with the release in the destructor and keeps sprite_ valid even if the
    // child is removed from the node.
    sprite_->retain();
    // Framebuffer rows run bottom-up.
    sprite_->setFlipY(true);
    size_ = Size(static_cast<float>(width), static_cast<float>(height));
    addChild(sprite_);
    // Has to follow target_ and size_: begin() does nothing without a target and builds its
    // projection from the size.
    clear(0, 0, 0, 0);
    return true;
}

gl::Texture2D* RenderTexture::getTexture() const { return sprite_ ? sprite_->getTexture() : nullptr; }

void RenderTexture::begin() {
    if (active_ || !target_) return;
    active_ = true;
    // Quads queued so far belong to the outer target, so they go out before the target is
    // switched.
    gl::flushBatch();
    // The frame's scissor means nothing inside the texture.
    outerScissor_ = gl::scissorEnabled();
    if (outerScissor_) gl::setScissorEnabled(false);
    MatrixStack::projection().push();
    MatrixStack::projection().load(Mat4::ortho(0, size_.width, 0, size_.height, -1024, 1024));
    MatrixStack::modelView().push();
    MatrixStack::modelView().loadIdentity();
    target_->begin();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (active_) gl::clear({r, g, b, a});
}

void RenderTexture::end() {
    if (!active_) return;
    active_ = false;
    target_->end();
    MatrixStack::modelView().pop();
    MatrixStack::projection().pop();
    if (outerScissor_) gl::setScissorEnabled(true);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Inside an open begin() and end() pair the clear must leave the pair open, so only a pair
    // opened here is closed here.
    const bool wasActive = active_;
    if (!wasActive) begin();
    gl::clear({r, g, b, a});
    if (!wasActive) end();
}

}  // namespace engine
