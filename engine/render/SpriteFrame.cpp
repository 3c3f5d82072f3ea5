/*
 * Holds a retained texture together with the rect, rotation, offset and original size a sprite
 * needs to show part of it. Creation leads to initWithTexture(), which refuses a null texture, so
 * an image that failed to load gives no usable frame. A sprite copies these values when the frame
 * is displayed, so later setter calls do not reach it.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/gl/RenderConfig.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(gl::Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(gl::Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    return createWithInit(new SpriteFrame(), [&](SpriteFrame* f) {
        return f->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return create(gl::TextureCache::shared().addImage(file), rect);
}

SpriteFrame::~SpriteFrame() { safeRelease(texture_); }

bool SpriteFrame::initWithTexture(gl::Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize) {
    if (!texture) return false;
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

void SpriteFrame::setTexture(gl::Texture2D* texture) {
    // Null is accepted and leaves the frame without a texture; Sprite::initWithSpriteFrame()
    // refuses such a frame.
    if (texture == texture_) return;
    if (texture) texture->retain();
    safeRelease(texture_);
    texture_ = texture;
}

Rect SpriteFrame::getRectInPixels() const {
    const float s = gl::contentScale();
    // At scale 2, (10, 20, 30, 40) becomes (20, 40, 60, 80). Width and height are not exchanged
    // for a rotated frame.
    return Rect(rect_.origin * s, rect_.size * s);
}

SpriteFrame* SpriteFrame::copy() const {
    // Not autoreleased here, so the caller owns the reference. The texture is shared and retained,
    // not duplicated.
    auto* f = new SpriteFrame();
    f->initWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
    return f;
}

}  // namespace engine
