/*
 * Cuts a picture into up to nine quads that fill a box of any size. rebuild() computes them in
 * node space and caches them in quads_; it runs again whenever the centre part, the size or the
 * displayed colour changes. draw() only transforms a copy of the cached quads and batches it, so a
 * change to any input of rebuild() must be followed by a call to it.
 */
#include "engine/render/NineSliceSprite.h"

#include "engine/core/Matrix.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"

namespace engine {

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Size& size) {
    return create(file, Rect(), size);
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& centre, const Size& size) {
    return createWithInit(new NineSliceSprite(),
                          [&](NineSliceSprite* s) { return s->initWithFile(file, centre, size); });
}

NineSliceSprite* NineSliceSprite::createWithTexture(gl::Texture2D* texture, const Rect& centre, const Size& size) {
    return createWithInit(new NineSliceSprite(),
                          [&](NineSliceSprite* s) { return s->initWithTexture(texture, centre, size); });
}

NineSliceSprite::~NineSliceSprite() { safeRelease(texture_); }

bool NineSliceSprite::initWithFile(const std::string& file, const Rect& centre, const Size& size) {
    gl::Texture2D* texture = file.empty() ? nullptr : gl::TextureCache::shared().addImage(file);
    return texture && initWithTexture(texture, centre, size);
}

bool NineSliceSprite::initWithTexture(gl::Texture2D* texture, const Rect& centre, const Size& size) {
    if (!texture || !QuadColorNode::init()) return false;
    // Retaining first keeps the texture alive when the same one is passed in again.
    texture->retain();
    safeRelease(texture_);
    texture_ = texture;
    blend_ = texture->defaultBlendFunc();
    // Set before setCapInsets() rebuilds, because vertexColor() reads it.
    opacityModifyRGB_ = texture->hasPremultipliedAlpha();
    setAnchorPoint(Point(0.5f, 0.5f));
    centre_ = centre;
    // The qualified call skips this class's override and its rebuild; setCapInsets() then builds
    // the quads once with everything in place.
    QuadColorNode::setContentSize(size);
    setCapInsets(centre);
    return true;
}

Size NineSliceSprite::getOriginalSize() const { return texture_ ? texture_->getContentSize() : Size(); }

void NineSliceSprite::setCapInsets(const Rect& centre) {
    const Size o = getOriginalSize();
    // A zero or negative side selects the thirds: a 90 x 60 picture gets the centre Rect(30, 20,
    // 30, 20).
    centre_ = centre.size.width > 0 && centre.size.height > 0 ? centre.normalized()
                                                               : Rect(o.width / 3, o.height / 3, o.width / 3, o.height / 3);
    rebuild();
}

void NineSliceSprite::setContentSize(const Size& size) {
    QuadColorNode::setContentSize(size);
    rebuild();
}

void NineSliceSprite::rebuild() {
    quadCount_ = 0;
    if (!texture_) return;
    const Size o = getOriginalSize();
    if (!(o.width > 0) || !(o.height > 0)) return;
    // Picture columns and rows (y down), clamped into the picture.
    auto clamp = [](float v, float hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    const float u[4] = {0, clamp(centre_.getMinX(), o.width), clamp(centre_.getMaxX(), o.width), o.width};
    const float v[4] = {0, clamp(centre_.getMinY(), o.height), clamp(centre_.getMaxY(), o.height), o.height};
    // Borders in the box, shrunk when they do not fit.
    const float w = contentSize_.width < 0 ? 0 : contentSize_.width;
    const float h = contentSize_.height < 0 ? 0 : contentSize_.height;
    float left = u[1], right = o.width - u[2], top = v[1], bottom = o.height - v[2];
    // Both borders shrink by one factor and keep their proportion: two borders of 30 in a box 40
    // wide become 20 each, leaving no room for the middle column. The texture columns stay the
    // same, so the whole border is squeezed, not cropped.
    if (left + right > w && left + right > 0) {
        const float k = w / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > h && top + bottom > 0) {
        const float k = h / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // A 90 x 90 picture cut in thirds and a 200 x 100 box give x = 0, 30, 170, 200 and y = 0, 30,
    // 70, 100.
    const float x[4] = {0, left, w - right, w};
    const float y[4] = {0, bottom, h - top, h};  // y up
    const ccColor4B colour = vertexColor();
    for (int row = 0; row < 3; ++row) {
        // Box row 0 (bottom) shows the picture's bottom row.
        const float vTop = v[2 - row], vBottom = v[3 - row];
        for (int col = 0; col < 3; ++col) {
            const Rect box(x[col], y[row], x[col + 1] - x[col], y[row + 1] - y[row]);
            const Rect tex(u[col] / o.width, vTop / o.height, (u[col + 1] - u[col]) / o.width,
                           (vBottom - vTop) / o.height);
            // Skipped parts leave no gap in quads_, so an index there does not tell which cell a
            // quad came from.
            if (!(box.size.width > 0) || !(box.size.height > 0) || !(tex.size.width > 0) || !(tex.size.height > 0))
                continue;
            quads_[quadCount_++] = gl::makeQuad(box, tex, colour);
        }
    }
}

void NineSliceSprite::draw() {
    if (!texture_ || quadCount_ == 0) return;
    gl::Quad world[9];
    for (unsigned i = 0; i < quadCount_; ++i) {
        // The copy keeps quads_ in node space. The model-view matrix is applied here, so the batch
        // gets the projection alone; the combined matrix would move the quads twice.
        world[i] = quads_[i];
        gl::transformQuad(world[i], MatrixStack::modelView().top().m);
    }
    gl::batchQuads(world, quadCount_, texture_, nullptr, blend_, MatrixStack::projection().top().m);
}

}  // namespace engine
