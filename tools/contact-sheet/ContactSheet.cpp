/*
 * Builds one picture out of a folder of screenshots, in a grid of tiles with a label under each.
 * writeSheet runs the whole job: it has the list parsed, has makeSheet collect and draw the tiles,
 * then writes the PNG. Reasons for trouble gather in one vector that is passed down, and a
 * screenshot that cannot be read adds to it without stopping the work. The caller's results are
 * replaced only on success, since readList and makeSheet fill local values and move them out at
 * the end.
 */
#include "tools/contact-sheet/ContactSheet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/gl/Image.h"
#include "engine/gl/Text.h"

namespace contact_sheet {

namespace {

// The ground shows in the gaps, the strip lies behind a label, and the third colour fills the box
// of a screenshot that could not be loaded.
constexpr uint8_t kGround[3] = {24, 24, 32};
constexpr uint8_t kStrip[3] = {44, 44, 56};
constexpr uint8_t kMissing[3] = {90, 30, 30};

// The name is joined to the folder later, so a slash or ".." would lead out of it.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Clips to the sheet on all sides: x0 = -2 with w = 5 paints columns 0 to 2.
void fill(Sheet& s, int x0, int y0, int w, int h, const uint8_t rgb[3]) {
    for (int y = std::max(0, y0); y < std::min(s.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(s.width, x0 + w); ++x) {
            uint8_t* p = &s.rgba[(static_cast<size_t>(y) * s.width + x) * 4];
            p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        }
}

// The picture shrunk to fit w x h (each pixel the mean of the source pixels
// it covers), centred there.
void drawScaled(Sheet& s, const engine::gl::Image& image, int x0, int y0, int w, int h) {
    const int iw = image.width(), ih = image.height();
    if (iw <= 0 || ih <= 0) return;
    // The 1.0 keeps small pictures from being enlarged. A 960 x 320 picture in a 240 x 160 box
    // gets min(1, 0.25, 0.5) = 0.25 and becomes 240 x 80, placed 40 pixels down.
    const double scale = std::min({1.0, static_cast<double>(w) / iw, static_cast<double>(h) / ih});
    // At least one pixel each way, or a very long, thin picture would vanish and the divisions by
    // dw and dh below would fail.
    const int dw = std::max(1, static_cast<int>(iw * scale)), dh = std::max(1, static_cast<int>(ih * scale));
    const int ox = x0 + (w - dw) / 2, oy = y0 + (h - dh) / 2;
    const uint8_t* src = image.data();
    for (int y = 0; y < dh; ++y) {
        // One row's range ends where the next begins, so no source row is lost or counted twice: 5
        // rows shrunk to 2 give rows 0-1 and 2-4. The product is taken in 64 bits so that it
        // cannot overflow an int.
        const int sy0 = static_cast<int>(static_cast<int64_t>(y) * ih / dh);
        const int sy1 = std::max(sy0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * ih / dh));
        for (int x = 0; x < dw; ++x) {
            const int sx0 = static_cast<int>(static_cast<int64_t>(x) * iw / dw);
            const int sx1 = std::max(sx0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * iw / dw));
            uint64_t sum[3] = {0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = src + (static_cast<size_t>(sy) * iw + sx) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            const uint64_t n = static_cast<uint64_t>(sy1 - sy0) * (sx1 - sx0);
            // Unlike fill, this does not clip: the box has to lie inside the sheet.
            uint8_t* d = &s.rgba[(static_cast<size_t>(oy + y) * s.width + ox + x) * 4];
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / n);
            d[3] = 255;
        }
    }
}

// White text, clipped to the strip.
void drawLabel(Sheet& s, const std::string& label, int x0, int y0, int w, int h) {
    engine::gl::TextStyle style;
    style.fontName = "Arial";
    // The default strip of 18 gives size 13; a very low strip still gets 6.
    style.fontSize = static_cast<float>(std::max(6, h - 5));
    const engine::gl::TextLayout layout = engine::gl::layoutText(label, style);
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
    engine::gl::renderTextAlpha(layout, alpha.data(), w, h, 3, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = alpha[static_cast<size_t>(y) * w + x];
            if (!a) continue;
            uint8_t* p = &s.rgba[(static_cast<size_t>(y0 + y) * s.width + x0 + x) * 4];
            // Blends towards white by the coverage a, in int so that the products fit: 44 at a =
            // 128 becomes (5588 + 32640) / 255 = 149.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * (255 - a) + 255 * a) / 255);
        }
}

}  // namespace

bool readList(const std::string& text, std::vector<Entry>* out, std::string* error) {
    std::vector<Entry> entries;
    std::istringstream in(text);
    std::string line;
    // Skipped lines are counted too, so the number in an error is the one an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the carriage return of a CRLF file, which would end up in the label.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string shot, module, window;
        if (!(words >> shot) || shot[0] == '#') continue;
        // The window name is the rest of the line, so it may contain spaces: "w1 12 Main menu"
        // gives the label "12 Main menu". If the module is missing the stream fails and both stay
        // empty, which the check below catches.
        std::getline(words >> module >> std::ws, window);
        while (!window.empty() && (window.back() == ' ' || window.back() == '\t')) window.pop_back();
        if (module.empty() || window.empty() || !plainName(shot)) {
            if (error) *error = "line " + std::to_string(number) + ": expected NAME MODULE WINDOW NAME";
            return false;
        }
        entries.push_back({shot, module + " " + window});
    }
    *out = std::move(entries);
    return true;
}

bool makeSheet(const std::string& folder, const std::vector<Entry>& entries, const Layout& layout, Sheet* out,
               std::vector<std::string>* problems, const std::string& skipName) {
    std::vector<Entry> tiles;
    std::set<std::string> listed;
    // A screenshot listed twice gets one tile, with the label of its first line.
    for (const Entry& e : entries)
        if (listed.insert(e.shot).second) tiles.push_back(e);
    std::vector<std::string> others;
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path& path = file.path();
        if (path.extension() != ".png" || path.filename() == skipName) continue;
        const std::string shot = path.stem().string();
        if (!listed.count(shot)) others.push_back(shot);
    }
    // A folder that cannot be opened ends the loop above at once and is reported here. The listed
    // tiles are still drawn, as missing.
    if (ec) problems->push_back(folder + ": " + ec.message());
    // A directory is read in no particular order; sorting gives the same sheet for the same files.
    std::sort(others.begin(), others.end());
    for (const std::string& shot : others) tiles.push_back({shot, shot});
    if (tiles.empty()) {
        problems->push_back(folder + ": no screenshots");
        return false;
    }

    // Few tiles make a narrower sheet: 3 tiles at 6 columns use 3. The lower bound keeps the
    // divisions below from dividing by zero.
    const int columns = std::max(1, std::min(layout.columns, static_cast<int>(tiles.size())));
    const int rows = static_cast<int>((tiles.size() + columns - 1) / columns);
    // A cell includes the gap to its right and below, and the sheet adds one more at the left and
    // top. With the defaults a cell is 244 x 182, so 13 tiles in 6 columns take 3 rows and a sheet
    // of 1468 x 550.
    const int cellW = layout.tileWidth + layout.gap, cellH = layout.tileHeight + layout.labelHeight + layout.gap;
    Sheet sheet;
    sheet.width = columns * cellW + layout.gap;
    sheet.height = rows * cellH + layout.gap;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
    fill(sheet, 0, 0, sheet.width, sheet.height, kGround);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int x = layout.gap + static_cast<int>(i % columns) * cellW;
        const int y = layout.gap + static_cast<int>(i / columns) * cellH;
        const std::string path = (std::filesystem::path(folder) / (tiles[i].shot + ".png")).string();
        engine::gl::Image image;
        if (std::filesystem::is_regular_file(path, ec) && image.initWithFile(path)) {
            drawScaled(sheet, image, x, y, layout.tileWidth, layout.tileHeight);
        } else {
            fill(sheet, x, y, layout.tileWidth, layout.tileHeight, kMissing);
            problems->push_back(path + ": missing or unreadable");
        }
        // The strip must come before the label, whose edges are blended with what lies under them.
        fill(sheet, x, y + layout.tileHeight, layout.tileWidth, layout.labelHeight, kStrip);
        drawLabel(sheet, tiles[i].label, x, y + layout.tileHeight, layout.tileWidth, layout.labelHeight);
    }
    *out = std::move(sheet);
    return true;
}

bool writeSheet(const std::string& folder, const std::string& listPath, const std::string& outPath,
                const Layout& layout, std::vector<std::string>* problems) {
    std::vector<Entry> entries;
    if (!listPath.empty()) {
        std::ifstream in(listPath, std::ios::binary);
        if (!in.is_open()) {
            problems->push_back(listPath + ": cannot read");
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!readList(text.str(), &entries, &error)) {
            problems->push_back(listPath + ": " + error);
            return false;
        }
    }
    Sheet sheet;
    const size_t before = problems->size();
    // Only the file name is compared, so an earlier sheet in the same folder does not become a
    // tile of the new one.
    const std::string skip = std::filesystem::path(outPath).filename().string();
    if (!makeSheet(folder, entries, layout, &sheet, problems, skip)) return false;
    if (!engine::gl::writePNG(outPath, sheet.rgba.data(), sheet.width, sheet.height)) {
        problems->push_back(outPath + ": cannot write");
        return false;
    }
    // The sheet is on disk by now even if tiles were missing; any problem added since the count
    // was taken still makes the result false.
    return problems->size() == before;
}

}  // namespace contact_sheet
