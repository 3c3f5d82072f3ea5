/*
 * Makes GL textures from images, raw pixels or text, with each of these ways ending in
 * initWithData(). That method checks the size, replaces the former texture, uploads the pixels and
 * sets the filtering. The GL name is stored together with the generation of the context it was
 * made in, and getName() hands it out only while that generation is current. Without a context the
 * object still keeps its size and flags.
 */
#include "engine/gl/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/gl/Image.h"
#include "engine/gl/RenderConfig.h"

namespace engine::gl {

Texture2D::~Texture2D() { deleteTexture(name_, generation_); }

Texture2D* Texture2D::createWithImage(const Image& image) {
    return createWithInit(new Texture2D(), [&](Texture2D* t) { return t->initWithImage(image); });
}

Texture2D* Texture2D::createWithString(std::string_view text, const TextStyle& style) {
    return createWithInit(new Texture2D(), [&](Texture2D* t) { return t->initWithString(text, style); });
}

Texture2D* Texture2D::createWithLayout(const TextLayout& layout) {
    return createWithInit(new Texture2D(), [&](Texture2D* t) { return t->initWithLayout(layout); });
}

bool Texture2D::initWithImage(const Image& image) {
    if (image.empty()) return false;
    return initWithData(image.data(), image.width(), image.height(), true);
}

bool Texture2D::initWithData(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // The limit can only be asked for with a context; without one every positive size passes.
    if (hasContext()) {
        const GLint maxSide = maxTextureSize();
        if (maxSide > 0 && (pixelsWide > maxSide || pixelsHigh > maxSide)) {
            logWarn("texture: %dx%d exceeds the largest texture side %d", pixelsWide, pixelsHigh, maxSide);
            return false;
        }
    }
    // Done after the checks, so a refused call leaves the old texture and size in place. It must
    // also precede the new generation_, because the old name belongs to the old one.
    deleteTexture(name_, generation_);
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    premultiplied_ = premultiplied;
    generation_ = contextGeneration();
    name_ = createTexture();
    // Without a name there is nothing to upload to, yet the call succeeds with the size recorded.
    if (name_) {
        texImageRGBA(name_, pixelsWide, pixelsHigh, rgba);
        applyParameters();
    }
    return true;
}

bool Texture2D::initWithString(std::string_view text, const TextStyle& style) {
    if (text.empty()) return false;
    return initWithLayout(layoutText(text, style));
}

bool Texture2D::initWithLayout(const TextLayout& layout) {
    if (layout.text.empty()) return false;
    const int w = static_cast<int>(layout.size.width);
    const int h = static_cast<int>(layout.size.height);
    if (w <= 0 || h <= 0) return false;
    // Null mode needs the size only.
    if (!hasContext()) return initWithData(nullptr, w, h, true);
    const std::vector<uint8_t> rgba = renderTextRGBA(layout);
    return initWithData(rgba.data(), w, h, true);
}

GLuint Texture2D::getName() const {
    // In another context the same number could belong to a different texture, so an outdated name
    // reads as 0.
    return hasContext() && generation_ == contextGeneration() ? name_ : 0;
}

Size Texture2D::getContentSize() const { return getContentSizeInPixels() / contentScale(); }

void Texture2D::setAntiAliasTexParameters() {
    antiAlias_ = true;
    applyParameters();
}

void Texture2D::setAliasTexParameters() {
    antiAlias_ = false;
    applyParameters();
}

// The filter is remembered in antiAlias_, so a choice made before the texture exists is applied by
// initWithData().
void Texture2D::applyParameters() {
    const GLuint name = getName();
    if (!name) return;
    const GLint filter = antiAlias_ ? GL_LINEAR : GL_NEAREST;
    texParameters(name, filter, filter, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::gl
