#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/gl/GLState.h"
#include "engine/gl/Text.h"

namespace engine::gl {

class Image;

// An RGBA8 texture. Its size is known in null mode too; the GL texture exists
// only while a context is current (getName() is 0 otherwise).
class Texture2D : public Object {
public:
    Texture2D() = default;
    ~Texture2D() override;

    static Texture2D* createWithImage(const Image& image);
    // Rendered text; the size is in pixels (see TextStyle).
    static Texture2D* createWithString(std::string_view text, const TextStyle& style);
    // A text already laid out.
    static Texture2D* createWithLayout(const TextLayout& layout);

    bool initWithImage(const Image& image);
    // width * height RGBA8 pixels, rows top-down; null pixels leave the
    // storage undefined (render targets).
    bool initWithData(const void* rgba, int pixelsWide, int pixelsHigh, bool premultiplied = true);
    // False for an empty text.
    bool initWithString(std::string_view text, const TextStyle& style);
    bool initWithLayout(const TextLayout& layout);

    GLuint getName() const;
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    }
    // Points: pixels / contentScale().
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // What sprites on this texture blend with by default.
    BlendFunc defaultBlendFunc() const { return premultiplied_ ? kBlendPremultiplied : kBlendStraightAlpha; }

    // Linear filtering (default) or nearest; edges clamp.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAliased() const { return antiAlias_; }

private:
    void applyParameters();
    GLuint name_ = 0;
    unsigned generation_ = 0;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    bool premultiplied_ = true;
    bool antiAlias_ = true;
};

}  // namespace engine::gl
