/*
 * Generates the gallery's pictures at run time instead of loading stored ones. Small functions
 * give the colour of one pixel, and a shared writer runs them over the whole area and saves a PNG.
 * The digit strip is the exception in that its coverage first comes from the text renderer, and
 * the sprite sheet also gets a property list naming its frames. One table ties each file name to
 * its writer, and files that already exist are left alone.
 */
#include "GalleryPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gl/Image.h"
#include "engine/gl/Text.h"
#include "engine/support/FileUtils.h"

namespace gallery {

// Calls fill once per pixel, row by row from y = 0, and stores four bytes each: in a picture 80
// wide, pixel (2, 1) starts at byte (80 + 2) * 4 = 328.
bool writePicture(const std::string& path, int w, int h, const PictureFill& fill) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = fill(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return engine::gl::writePNG(path, rgba.data(), w, h);
}

namespace {

Rgba card(int x, int y) {
    const int w = 80, h = 112, border = 4;
    // Tested before the blue patch, which therefore covers only 4 to 23 both ways. With the patch
    // in one corner, a flipped or turned card looks different from a plain one.
    if (x < border || y < border || x >= w - border || y >= h - border) return {255, 255, 255, 255};
    if (x < 24 && y < 24) return {40, 60, 230, 255};
    return kCardRed;
}

// The index is row times 2 plus column: (40, 10) gives 1, (10, 40) gives 2 and (40, 40) gives 3.
Rgba quad(int x, int y) { return kQuadColours[(y >= 32 ? 2 : 0) + (x >= 32 ? 1 : 0)]; }

// Stripes 64 wide, which have to match the frame rectangles in sheetList. The min keeps the index
// within the four colours.
Rgba sheet(int x, int) { return kSheetColours[std::min(x / 64, 3)]; }

Rgba dot(int x, int y, Rgba tint, float sharp) {
    // 15.5 is the middle of pixels 0 to 31. The distance is 1 at 16 pixels, so the corners, at
    // about 1.37, are clamped to alpha 0. A sharp of 1.5 stays solid up to a third of the radius,
    // 3 up to two thirds. The alpha of tint is not used.
    const float c = 15.5f;
    const float d = std::hypot(x - c, y - c) / 16;
    const float a = std::clamp((1 - d) * sharp, 0.f, 1.f);
    return {tint.r, tint.g, tint.b, static_cast<unsigned char>(std::lround(a * 255))};
}

Rgba box(int x, int y) {
    const int edge = 20, side = 60;
    // Splits the box into thirds of 20: (30, 30) is centre, (5, 5) corner, and (30, 5), inside one
    // way only, edge.
    const bool inX = x >= edge && x < side - edge, inY = y >= edge && y < side - edge;
    if (inX && inY) return kBoxCentre;
    if (!inX && !inY) return kBoxCorner;
    return kBoxEdge;
}

// The characters rendered into their cells (36 x 62 pixels each).
bool writeDigits(const std::string& path) {
    const char* chars = "0123456789:";
    const int cellW = 36, cellH = 62, n = 11;
    std::vector<uint8_t> alpha(static_cast<size_t>(cellW) * n * cellH, 0);
    engine::gl::TextStyle style;
    style.fontName = "Arial";
    style.fontSize = 52;
    for (int i = 0; i < n; ++i) {
        const char text[2] = {chars[i], 0};
        const engine::gl::TextLayout layout = engine::gl::layoutText(text, style);
        const int ox = i * cellW + static_cast<int>((cellW - layout.size.width) / 2);
        const int oy = static_cast<int>((cellH - layout.size.height) / 2);
        // Drawn alone, then copied into its cell only.
        std::vector<uint8_t> glyph(static_cast<size_t>(cellW) * n * cellH, 0);
        // The scratch buffer is as large as the whole strip, so a glyph wider than its cell can
        // spill over there. The loop below copies only its own columns, 36 to 71 for the "1", and
        // the neighbours stay untouched.
        engine::gl::renderTextAlpha(layout, glyph.data(), cellW * n, cellH, ox, oy);
        for (int y = 0; y < cellH; ++y)
            for (int x = i * cellW; x < (i + 1) * cellW; ++x) {
                const size_t k = static_cast<size_t>(y) * cellW * n + x;
                alpha[k] = std::max(alpha[k], glyph[k]);
            }
    }
    return writePicture(path, cellW * n, cellH, [&](int x, int y) {
        // The shape is in the alpha alone; the ink colour is the same in every pixel, even fully
        // transparent ones.
        const uint8_t a = alpha[static_cast<size_t>(y) * cellW * n + x];
        return Rgba{kDigitInk.r, kDigitInk.g, kDigitInk.b, a};
    });
}

std::string sheetList() {
    std::string frames;
    for (int i = 0; i < 4; ++i) {
        frames += "<key>" + std::string(kSheetFrames[i]) + "</key><dict>";
        // The third frame, i = 2, starts at x = 128, where sheet() changes to its third colour.
        frames += "<key>frame</key><string>{{" + std::to_string(i * 64) + ",0},{64,64}}</string>";
        frames += "<key>offset</key><string>{0,0}</string>";
        frames += "<key>rotated</key><false/>";
        frames += "<key>sourceSize</key><string>{64,64}</string></dict>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           kSheetPicture + "</string></dict></dict></plist>\n";
}

}  // namespace

bool writePictures(const std::string& dir) {
    engine::FileUtils& fu = engine::FileUtils::shared();
    if (!fu.createDirectory(dir)) {
        engine::logWarn("gallery: cannot make the folder %s", dir.c_str());
        return false;
    }
    // dir must not be empty, since back() needs a last character; prepareResources turns an empty
    // one away first.
    const std::string base = dir.back() == '/' ? dir : dir + "/";
    const struct {
        const char* name;
        std::function<bool(const std::string&)> write;
    } pictures[] = {
        {kCardPicture, [](const std::string& p) { return writePicture(p, 80, 112, card); }},
        {kQuadPicture, [](const std::string& p) { return writePicture(p, 64, 64, quad); }},
        {kSheetPicture, [](const std::string& p) { return writePicture(p, 256, 64, sheet); }},
        {kSheetList, [](const std::string& p) { return engine::FileUtils::shared().writeFileAtomically(p, sheetList()); }},
        {kDigitsPicture, writeDigits},
        {kFlakePicture,
         [](const std::string& p) {
             return writePicture(p, 32, 32, [](int x, int y) { return dot(x, y, {255, 255, 255, 255}, 1.5f); });
         }},
        {kPetalPicture,
         [](const std::string& p) {
             return writePicture(p, 32, 32, [](int x, int y) { return dot(x, y, {255, 120, 180, 255}, 3); });
         }},
        {kBoxPicture, [](const std::string& p) { return writePicture(p, 60, 60, box); }},
    };
    for (const auto& pic : pictures) {
        const std::string path = base + pic.name;
        // Only the name is checked, so in a kept folder a changed drawing function shows once the
        // old file is deleted. After a failure the files already written stay, and the next call
        // goes on with those still to be made.
        if (fu.isFileExist(path)) continue;
        if (!pic.write(path)) {
            engine::logWarn("gallery: cannot write %s", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace gallery
