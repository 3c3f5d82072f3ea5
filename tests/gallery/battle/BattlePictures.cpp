// The battle's pictures from the picture list: one colour per name with a
// darker rim (two pixels a point), clouds and light streaks see-through,
// and for a clip its frames side by side with a motion file that shows
// them one after the other once.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BattleGallery.h"
#include "MotionFileWriter.h"
#include "engine/support/FileUtils.h"

namespace battlegallery {

namespace {

// Width and height are in points. A frame count of 0 means a still picture; from 1 on the entry is
// a clip and also gets a motion file.
struct Entry {
    std::string name;
    int width = 0, height = 0, frames = 0;
};

// A list that cannot be opened gives an empty text, so readList returns no entries and
// writePictures then has nothing to write.
std::string listText() {
    std::ifstream in(BATTLE_PICTURE_LIST, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Entry> readList() {
    std::vector<Entry> out;
    std::istringstream in(listText());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        if (!(fields >> e.name >> e.width >> e.height)) continue;
        // The frame count may be left out: a line such as "name 20 30" keeps frames at 0 and is a
        // still picture.
        fields >> e.frames;
        // These limits also keep the pixel sums within int: at most 2 x 2048 x 64 = 262144 across
        // a whole strip.
        if (e.width > 0 && e.height > 0 && e.width <= 2048 && e.height <= 2048 && e.frames >= 0 && e.frames <= 64)
            out.push_back(e);
    }
    return out;
}

bool startsWith(const std::string& s, const char* prefix) {
    // Starting the backward search at position 0 allows a match only there, so the rest of the
    // string is not scanned.
    return s.rfind(prefix, 0) == 0;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return engine::FileUtils::shared().writeFileAtomically(path, bytes.data(), bytes.size());
}

// The 32-bit FNV-1a hash; the multiplication is meant to wrap. It gives the same value on every
// run and platform, which std::hash does not promise, so a name keeps its colour.
uint32_t fnv(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// Any changed byte of the list, even in a comment line, changes the stamp. writePictures does not
// look at it and keeps the files it finds, so a new list alone does not renew them.
std::string pictureListStamp() {
    return std::to_string(fnv(listText()));
}

gallery::Rgba pictureColour(const std::string& name) {
    const uint32_t h = fnv(name);
    // Maps a hash byte to 60 to 230, away from black and white: 0 gives 60, 128 gives 60 + 85 =
    // 145 and 255 gives 230.
    auto channel = [&](int shift) { return static_cast<unsigned char>(60 + ((h >> shift) & 0xFF) * 170 / 255); };
    gallery::Rgba c{channel(0), channel(8), channel(16), 255};
    if (startsWith(name, "j")) c = {static_cast<unsigned char>(c.r / 3), static_cast<unsigned char>(c.g / 2),
                                    static_cast<unsigned char>(c.b / 3), 255};
    if (startsWith(name, "yun_")) c = {235, 240, 250, 170};
    if (startsWith(name, "xian_")) c = {255, 250, 210, 90};
    return c;
}

bool writePictures(const std::string& dir) {
    engine::FileUtils& fu = engine::FileUtils::shared();
    if (dir.empty() || !fu.createDirectory(dir)) return false;
    const std::string base = dir.back() == '/' ? dir : dir + "/";
    for (const Entry& e : readList()) {
        const bool jpg = startsWith(e.name, "j");
        const std::string picture = base + e.name + "@2x." + (jpg ? "jpg" : "png");
        // A still picture counts as one cell, so the strip is never 0 pixels wide.
        const int cells = std::max(1, e.frames);
        const int w = 2 * e.width, h = 2 * e.height, total = w * cells;
        // Picture and motion file are checked separately, so a run that stopped between the two is
        // completed by the next.
        if (!fu.isFileExist(picture)) {
            const gallery::Rgba c = pictureColour(e.name);
            // A clip's frames brighten one after the other.
            const bool ok = gallery::writePicture(picture, total, h, [&](int x, int y) {
                // Working with the x inside the cell gives every frame its own rim. With w = 40, x
                // = 95 falls in cell 2 at cx 15.
                const int cell = x / w, cx = x % w;
                const bool rim = cx < 2 || y < 2 || cx >= w - 2 || y >= h - 2;
                // Four frames are lifted by 0, 15, 30 and 45. The rim takes half the colour
                // without the lift, so it stays the same through the clip. The clamp is needed
                // because 230 plus a lift can pass 255.
                const int lift = cells > 1 ? cell * 60 / cells : 0;
                auto ch = [&](int v) { return static_cast<unsigned char>(std::clamp(rim ? v / 2 : v + lift, 0, 255)); };
                return gallery::Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
            });
            if (!ok) return false;
        }
        if (e.frames < 1) continue;
        const std::string motion = base + e.name + "@2x.anu";
        if (fu.isFileExist(motion)) continue;
        MotionFileWriter m;
        // The last index is inclusive, hence frames - 1.
        m.animations = {{0, e.frames - 1}};
        std::vector<MotionFileWriter::Clip> clips;
        for (int f = 0; f < e.frames; ++f) {
            m.steps.push_back({f, 0, 0, 0});
            // Half the cell's size, negated, centres each frame on the origin, in pixels like the
            // clips.
            m.frames.push_back({{f, -w / 2, -h / 2, 0}});
            // Must match the strip drawn above, where cell f starts at pixel f * w.
            clips.push_back({f * w, 0, w, h});
        }
        m.images = {clips};
        if (!writeFile(motion, m.bytes())) return false;
    }
    return true;
}

}  // namespace battlegallery
