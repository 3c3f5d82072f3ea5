#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

namespace gl {
class Texture2D;
}

// A region of a texture shown by a sprite. Everything is in points. A
// trimmed frame has an original (untrimmed) size and the offset of the
// trimmed rectangle's centre from the original centre (y up); a rotated
// frame lies turned by 90 degrees clockwise in the texture, covering
// (x, y, height, width) there.
class SpriteFrame : public Object {
public:
    static SpriteFrame* create(gl::Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(gl::Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    // The texture from the cache (search paths or an absolute path); null
    // when the file cannot be loaded.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    ~SpriteFrame() override;

    bool initWithTexture(gl::Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);

    gl::Texture2D* getTexture() const { return texture_; }
    void setTexture(gl::Texture2D* texture);
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    // The rectangle in texture pixels.
    Rect getRectInPixels() const;
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Point& getOffset() const { return offset_; }
    void setOffset(const Point& offset) { offset_ = offset; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }

    SpriteFrame* copy() const override;

private:
    gl::Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
};

}  // namespace engine
