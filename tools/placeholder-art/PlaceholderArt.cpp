#include "tools/placeholder-art/PlaceholderArt.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/gl/Image.h"
#include "engine/gl/Text.h"
#include "engine/support/FileUtils.h"

namespace placeholder_art {

namespace {

// The bytes are taken as unsigned char so that the result does not depend on whether char is
// signed. The product wraps at 32 bits, which the hash relies on.
uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// h in degrees, s and v in 0..1.
void hsvToRgb(float h, float s, float v, uint8_t rgb[3]) {
    // c is the spread between the strongest and weakest channel, x the middle one and m the amount
    // added to all three. For h 120, s 0.5, v 0.8: c = 0.4, hp = 2, x = 0, m = 0.4, so the third
    // row gives (0.4, 0.8, 0.4), or 102, 204, 102.
    const float c = v * s, hp = h / 60.0f;
    const float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1)), m = v - c;
    // (r, g, b) before m for each sixth of the circle.
    const float sixths[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    // The clamp keeps h = 360, where hp is 6, inside the table.
    const float* rgbf = sixths[std::clamp(static_cast<int>(hp), 0, 5)];
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>(std::lround((rgbf[i] + m) * 255));
}

// Paints an opaque rectangle; x1 and y1 are excluded. Parts outside the picture are cut off, and
// an empty or inverted rectangle paints nothing.
void fill(Picture& p, int x0, int y0, int x1, int y1, const uint8_t rgb[3]) {
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            px[0] = rgb[0];
            px[1] = rgb[1];
            px[2] = rgb[2];
            px[3] = 255;
        }
}

// The name on one line, small, in the top-left corner inside the frame:
// within the top-left third of each side, the corner a nine-slice cut by
// thirds keeps unstretched, so a stretched frame never shows it enlarged and
// captions and numbers drawn over the middle stay readable. At most 14
// pixels high; a corner too small for 6 pixels leaves the name out. Black or
// white, whichever stands out from the fill.
void writeName(Picture& p, const std::string& name, int inset, const uint8_t fillRgb[3]) {
    constexpr float kLargest = 14, kSmallest = 6;
    const int cornerW = p.width / 3, cornerH = p.height / 3;
    // One pixel more than the frame is taken off, matching the inset + 1 the text is drawn at. A
    // 128 x 96 picture with inset 4 has a 42 x 32 corner and 37 x 27 of room.
    const int roomW = cornerW - inset - 1, roomH = cornerH - inset - 1;
    if (roomW <= 0 || roomH <= 0) return;
    engine::gl::TextStyle style;
    style.fontName = "Arial";
    style.fontSize = kLargest;
    engine::gl::TextLayout layout = engine::gl::layoutText(name, style);
    if (layout.size.width <= 0 || layout.size.height <= 0) return;
    // Text laid out 74 wide for 37 of room gives fit 0.5 and size 7, which is kept; at 100 wide
    // the size is floor(5.18) = 5 and the name is left out. Starting from 1 means short names are
    // not enlarged.
    const float fit = std::min({1.0f, static_cast<float>(roomW) / layout.size.width,
                                static_cast<float>(roomH) / layout.size.height});
    if (fit < 1.0f) {
        style.fontSize = std::floor(kLargest * fit);
        if (style.fontSize < kSmallest) return;
        layout = engine::gl::layoutText(name, style);
    }
    // Drawn into the corner alone: whatever the font's extent, nothing lands outside it.
    std::vector<uint8_t> alpha(static_cast<size_t>(cornerW) * cornerH);
    engine::gl::renderTextAlpha(layout, alpha.data(), cornerW, cornerH, inset + 1, inset + 1);
    // The weights add up to 1000, so luma stays within 0..255. The fill 102, 204, 102 gives 161
    // and so black ink.
    const int luma = (299 * fillRgb[0] + 587 * fillRgb[1] + 114 * fillRgb[2]) / 1000;
    const int ink = luma > 140 ? 0 : 255;
    for (int y = 0; y < cornerH; ++y)
        for (int x = 0; x < cornerW; ++x) {
            const uint8_t a = alpha[static_cast<size_t>(y) * cornerW + x];
            if (!a) continue;
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            // Mixes the ink into the colour by coverage. The picture's alpha is left alone, as the
            // fill has already made it opaque.
            for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>((ink * a + px[c] * (255 - a)) / 255);
        }
}

// High byte first. A negative value goes out as its low 16 bits, so -64 becomes FF C0; anything
// beyond 16 bits is cut.
void be16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::vector<std::string>* errors) {
    if (engine::FileUtils::shared().writeFileAtomically(path, bytes)) return true;
    errors->push_back("cannot write " + path);
    return false;
}

}  // namespace

void placeholderColour(const std::string& name, uint8_t rgb[3]) {
    const uint32_t h = hashOf(name);
    // Hue, saturation and value use different bits of the hash, so they vary separately. The
    // ranges are 0..359, 0.35..0.64 and 0.55..0.89, which keeps fills from being very pale or very
    // dark.
    hsvToRgb(static_cast<float>(h % 360), 0.35f + static_cast<float>((h >> 9) % 30) / 100.0f,
             0.55f + static_cast<float>((h >> 17) % 35) / 100.0f, rgb);
}

Picture drawPlaceholder(const std::string& name, int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    uint8_t colour[3], frame[3];
    placeholderColour(name, colour);
    for (int c = 0; c < 3; ++c) frame[c] = static_cast<uint8_t>(colour[c] / 2);
    const int border = std::max(1, std::min(width, height) / 24);
    // The order matters: the frame colour covers everything first, and the fill then leaves only
    // the border of it showing.
    fill(p, 0, 0, width, height, frame);
    fill(p, border, border, width - border, height - border, colour);
    writeName(p, name, border, colour);
    return p;
}

Picture drawRing(const std::string& name, int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    uint8_t colour[3], edge[3];
    placeholderColour(name, colour);
    for (int c = 0; c < 3; ++c) edge[c] = static_cast<uint8_t>(colour[c] / 2);
    const int band = std::max(2, std::min(width, height) / 12);
    const int rim = std::max(1, band / 3);
    auto inRing = [&](int x, int y, int inset) {
        // d is the distance to the nearest side, 0 on the outermost pixels. With a shorter side of
        // 96, band is 8 and rim 2: distances 0-1 and 6-7 get the edge colour, 2-5 the name's
        // colour. Below 36 the band is 2 and rim 1, so the whole ring is edge colour.
        const int d = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
        return d >= inset && d < band - inset;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!inRing(x, y, 0)) continue;
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
            const uint8_t* c = inRing(x, y, rim) ? colour : edge;
            for (int k = 0; k < 3; ++k) px[k] = c[k];
            px[3] = 255;
        }
    return p;
}

Picture drawDigitStrip(const std::string& name, int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    uint8_t ink[3];
    placeholderColour(name, ink);
    for (int c = 0; c < 3; ++c) ink[c] = static_cast<uint8_t>(ink[c] / 2);
    // Rounded down, so columns left over stay clear at the right: a width of 128 gives cells of 12
    // and 8 clear columns. Under 10 pixels wide there is no cell, and the picture is returned
    // fully clear.
    const int cell = width / 10;
    if (cell < 1 || height < 2) return p;
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
    for (int d = 0; d < 10; ++d) {
        engine::gl::TextStyle style;
        style.fontName = "Arial";
        style.fontSize = static_cast<float>(height) * 0.8f;
        engine::gl::TextLayout layout = engine::gl::layoutText(std::string(1, static_cast<char>('0' + d)), style);
        if (layout.textSize.width > static_cast<float>(cell)) {
            // Shrinks in proportion: size 48 with a glyph 27 wide in a cell of 18 becomes 32. The
            // floor of 4 can leave a glyph wider than its cell, which the copy loop below then
            // cuts.
            style.fontSize = std::max(4.0f, style.fontSize * static_cast<float>(cell) / layout.textSize.width);
            layout = engine::gl::layoutText(std::string(1, static_cast<char>('0' + d)), style);
        }
        // The buffer is shared by all ten digits; without this, what an earlier wide glyph left in
        // this cell would be copied too.
        std::fill(alpha.begin(), alpha.end(), 0);
        const int ox = d * cell + static_cast<int>((static_cast<float>(cell) - layout.size.width) / 2);
        const int oy = static_cast<int>((static_cast<float>(height) - layout.size.height) / 2);
        engine::gl::renderTextAlpha(layout, alpha.data(), width, height, ox, oy);
        // Only the glyph's own cell: a wide glyph is cut rather than spill over.
        for (int y = 0; y < height; ++y)
            for (int x = d * cell; x < (d + 1) * cell; ++x) {
                const uint8_t a = alpha[static_cast<size_t>(y) * width + x];
                if (!a) continue;
                uint8_t* px = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
                for (int c = 0; c < 3; ++c) px[c] = ink[c];
                // Coverage goes into alpha and the colour stays at full strength, unlike
                // writeName, which blends onto an opaque fill.
                px[3] = a;
            }
    }
    return p;
}

bool encodeJPEG(const Picture& picture, int quality, std::vector<uint8_t>& out) {
    out.clear();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);  // a failure in the encoder ends the tool with its message
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as it grows. buffer and size are final
    // only after jpeg_finish_compress, and freeing the buffer is left to this function.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and resets the other parameters, so the quality has to
    // come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = &picture.rgba[static_cast<size_t>(cinfo.next_scanline) * picture.width * 4];
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + c] = src[x * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return !out.empty();
}

// frames has to be at least 1, since the last step is written as frames - 1. The parts are written
// in a fixed order with counts ahead of the lists, so a changed entry needs its count changed too.
// The result is 39 + 16 * frames bytes: 7 per step, 9 per placement and 39 for the rest, so 3
// frames make 87.
std::vector<uint8_t> clipMotionFile(int width, int height, int frames) {
    std::vector<uint8_t> out = {'A', 'N', 'U', '0', '0', '0', '1'};  // header, not read
    out.push_back(1);                                                // one animation: steps 0 .. frames - 1
    be16(out, 0);
    be16(out, frames - 1);
    be16(out, frames);  // step i shows frame i at once (delay 0), no displacement
    for (int i = 0; i < frames; ++i) {
        be16(out, i);
        out.push_back(0);
        be16(out, 0);
        be16(out, 0);
    }
    // Four 16-bit words per frame; the single byte that ends each placement is not counted.
    be16(out, 4 * frames);  // placement words
    be16(out, frames);
    for (int i = 0; i < frames; ++i) {
        be16(out, 1);  // one placement: clip 0 of image 0
        be16(out, 0);
        be16(out, -width / 2);                 // centred on the player
        // For a height of 64 this alternates between -32 and -28. A clip of one frame has only
        // step 0 and stays still.
        be16(out, -height / 2 + (i % 2) * 4);  // odd frames 2 points lower
        out.push_back(0);
    }
    be16(out, 1);  // one clip in one image: the whole picture
    out.push_back(1);
    be16(out, 1);
    be16(out, 0);
    be16(out, 0);
    be16(out, width);
    be16(out, height);
    for (int list = 0; list < 4; ++list) be16(out, 0);  // reserved lists
    be16(out, 0);                                       // collision sizes
    return out;
}

bool writePlaceholders(const std::vector<PictureEntry>& entries, const std::string& folder,
                       std::vector<std::string>* errors) {
    // The caller's list may already hold messages, so success means that none were added during
    // this call.
    const size_t before = errors->size();
    std::string dir = folder;
    // An empty folder stays empty, since a "/" added to it would name the root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (!engine::FileUtils::shared().createDirectory(dir)) {
        errors->push_back("cannot make the folder " + dir);
        return false;
    }
    for (const PictureEntry& e : entries) {
        const int w = 2 * e.width, h = 2 * e.height;
        const Picture picture = e.digits ? drawDigitStrip(e.name, w, h)
                                : e.ring ? drawRing(e.name, w, h)
                                         : drawPlaceholder(e.name, w, h);
        const std::string file = pictureFileName(e.name);
        std::vector<uint8_t> bytes;
        // The format follows the extension that pictureFileName chose, so the naming rule is kept
        // in one place. The length test keeps size() - 4 from wrapping.
        const bool jpeg = file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0;
        const bool encoded =
            jpeg ? encodeJPEG(picture, 90, bytes) : engine::gl::encodePNG(picture.rgba.data(), w, h, bytes);
        if (!encoded) {
            errors->push_back("cannot encode " + file);
            continue;
        }
        // The result is not needed here, as writeFile records its own failure. A clip's motion
        // file is still tried when its picture could not be written.
        writeFile(dir + file, bytes, errors);
        if (e.isClip()) writeFile(dir + motionFileName(e.name), clipMotionFile(w, h, e.frames), errors);
    }
    return errors->size() == before;
}

}  // namespace placeholder_art
