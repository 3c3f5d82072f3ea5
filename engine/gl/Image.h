#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// Decoded picture: RGBA8, rows top-down, premultiplied alpha.
class Image {
public:
    enum class Format { Unknown, PNG, JPEG };

    // A full path or a name on the search paths. The format comes from the
    // content, not the name; a broken file logs one line and fails.
    bool initWithFile(const std::string& path);
    bool initWithData(const uint8_t* data, size_t size);
    // Copies width * height * 4 bytes; straight alpha is premultiplied here.
    bool initWithRGBA(const uint8_t* rgba, int width, int height, bool premultiplied);

    static Format detectFormat(const uint8_t* data, size_t size);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    // The source had an alpha channel (or transparency).
    bool hasAlpha() const { return hasAlpha_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    const uint8_t* data() const { return pixels_.data(); }

    // Largest side the decoder accepts.
    static constexpr int kMaxSide = 16384;

private:
    bool decodePNG(const uint8_t* data, size_t size);
    // libpng's simplified reader, for the pictures the row reader leaves.
    bool decodePNGSimplified(const uint8_t* data, size_t size);
    bool decodeJPEG(const uint8_t* data, size_t size);
    int width_ = 0, height_ = 0;
    bool hasAlpha_ = false;
    std::vector<uint8_t> pixels_;
};

void premultiplyAlpha(uint8_t* rgba, size_t pixelCount);

// RGBA8 rows top-down to PNG bytes.
bool encodePNG(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);
// Written whole: a temporary file beside the target, then renamed.
bool writePNG(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace engine::gl
