/*
 * Turns sprite sheets into named SpriteFrame objects and keeps them in a map that owns one
 * reference per entry. The file-based calls load the property list, and one of them also finds the
 * texture, before both hand over to addSpriteFramesWithDictionary. That method checks the sheet,
 * reads each entry in texture pixels through readFrame, divides by the content scale and stores
 * the frame through addSpriteFrame. Insertion, replacement and removal must keep the map's single
 * reference balanced, because spriteFrameByName hands out the stored pointer without retaining it.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/support/FileUtils.h"
#include "engine/support/PropertyList.h"

namespace engine {

namespace {

// The numbers of "{a,b}" or "{{a,b},{c,d}}"; false unless exactly n finite
// numbers in balanced braces.
bool parseNumbers(const String* value, size_t n, float* out) {
    if (!value) return false;
    const std::string& s = value->getString();
    int depth = 0;
    size_t found = 0;
    std::string token;
    // Ends the current number. An empty token is fine, since "},{" puts separators side by side. A
    // number beyond the nth fails before out is written, so the caller's array cannot overrun.
    auto take = [&]() {
        if (token.empty()) return true;
        if (found == n) return false;
        char* end = nullptr;
        const float v = std::strtof(token.c_str(), &end);
        // strtof must use up the whole token, so "12px" fails, and so do "inf" and "nan", which
        // strtof itself accepts.
        if (*end != '\0' || !std::isfinite(v)) return false;
        out[found++] = v;
        token.clear();
        return true;
    };
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '{' || c == '}' || c == ',') {
            if (!take()) return false;
            // Braces count only for balance: in "{{1,2},{3,4}}" the depth goes 1, 2, 1, 2, 1, 0. A
            // closing brace too many drops it below 0 and fails at once.
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if (depth < 0) return false;
            continue;
        }
        token += c;
    }
    // A last number with no separator behind it is still in token, so take() has to run before
    // found is compared.
    return take() && depth == 0 && found == n;
}

bool parseNumber(const String* value, float* out) {
    if (!value) return false;
    const std::string& s = value->getString();
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // For an empty string end already points at the terminator, so without the extra test it would
    // pass as 0.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A frame entry in texture pixels; false when a field is missing or broken.
struct PixelFrame {
    float x = 0, y = 0, w = 0, h = 0, offsetX = 0, offsetY = 0, originalW = 0, originalH = 0;
    bool rotated = false;
};

// The key "frame" selects the string layout, otherwise "x" selects the older one. Optional fields
// may be absent, but one that is present and malformed fails the whole entry. After a false result
// *f may be partly filled.
bool readFrame(const Dictionary* d, PixelFrame* f) {
    if (d->valueForKey("frame")) {
        float r[4], p[2] = {0, 0}, s[2];
        if (!parseNumbers(d->valueForKey("frame"), 4, r)) return false;
        if (d->valueForKey("offset") && !parseNumbers(d->valueForKey("offset"), 2, p)) return false;
        if (d->valueForKey("sourceSize")) {
            if (!parseNumbers(d->valueForKey("sourceSize"), 2, s)) return false;
        } else {
            // Without "sourceSize" the original size is the frame's own width and height.
            s[0] = r[2];
            s[1] = r[3];
        }
        *f = {r[0], r[1], r[2], r[3], p[0], p[1], s[0], s[1], false};
        if (const String* rot = d->valueForKey("rotated")) f->rotated = rot->boolValue();
    } else if (d->valueForKey("x")) {
        if (!parseNumber(d->valueForKey("x"), &f->x) || !parseNumber(d->valueForKey("y"), &f->y) ||
            !parseNumber(d->valueForKey("width"), &f->w) || !parseNumber(d->valueForKey("height"), &f->h))
            return false;
        if (d->valueForKey("offsetX") && !parseNumber(d->valueForKey("offsetX"), &f->offsetX)) return false;
        if (d->valueForKey("offsetY") && !parseNumber(d->valueForKey("offsetY"), &f->offsetY)) return false;
        f->originalW = f->w;
        f->originalH = f->h;
        if (d->valueForKey("originalWidth") && !parseNumber(d->valueForKey("originalWidth"), &f->originalW))
            return false;
        if (d->valueForKey("originalHeight") && !parseNumber(d->valueForKey("originalHeight"), &f->originalH))
            return false;
        // Only the magnitude counts here, so an original width of -64 becomes 64 and passes the
        // check at the end.
        f->originalW = std::fabs(f->originalW);
        f->originalH = std::fabs(f->originalH);
    } else {
        return false;
    }
    // Offsets are left out of the range check, so negative ones are accepted.
    return f->w >= 0 && f->h >= 0 && f->x >= 0 && f->y >= 0 && f->originalW >= 0 && f->originalH >= 0;
}

// A name from a sheet stays a plain file name beside the sheet.
bool isPlainFileName(const std::string& name) {
    // ".." is refused anywhere in the name, so even "a..b.png" fails.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string full = FileUtils::shared().fullPathForFilename(plist);
    Dictionary* sheet = PropertyList::dictionaryFromFile(full);
    if (!sheet) {
        logWarn("sprite frames: cannot read the sheet %s", plist.c_str());
        return false;
    }
    std::string textureName;
    if (Dictionary* meta = sheet->dictionaryForKey("metadata")) {
        textureName = meta->stringForKey("textureFileName");
    } else {
        // Only the last extension is replaced: "/res/ui/hero.plist" gives "hero.png".
        textureName = std::filesystem::path(full).filename().replace_extension(".png").string();
    }
    if (!isPlainFileName(textureName)) {
        logWarn("sprite frames: the sheet %s names an unusable texture \"%s\"", plist.c_str(), textureName.c_str());
        return false;
    }
    // Taken from the resolved path, so the texture comes from the folder where the sheet was
    // really found. With no folder part the bare name is passed on.
    const std::filesystem::path dir = std::filesystem::path(full).parent_path();
    const std::string texturePath = dir.empty() ? textureName : (dir / textureName).string();
    gl::Texture2D* texture = gl::TextureCache::shared().addImage(texturePath);
    if (!texture) {
        logWarn("sprite frames: cannot load the texture %s of the sheet %s", textureName.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(sheet, texture);
}

// The caller's texture is used, so "textureFileName" plays no part. The path needs no resolving
// here because getFileData does that.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, gl::Texture2D* texture) {
    Dictionary* sheet = PropertyList::dictionaryFromFile(plist);
    if (!sheet) {
        logWarn("sprite frames: cannot read the sheet %s", plist.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(sheet, texture);
}

// Every check that returns false comes before the loop, so a refused sheet leaves the cache
// unchanged. Once the loop is reached the result is true, even if each entry was broken and
// skipped.
bool SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* sheet, gl::Texture2D* texture) {
    if (!sheet || !texture) return false;
    Dictionary* frames = sheet->dictionaryForKey("frames");
    if (!frames) {
        logWarn("sprite frames: the sheet has no \"frames\"");
        return false;
    }
    if (Dictionary* meta = sheet->dictionaryForKey("metadata")) {
        // A missing format is accepted. The number only admits or refuses the sheet; how an entry
        // is read depends on the keys it has.
        if (const String* format = meta->valueForKey("format")) {
            const int f = format->intValue();
            if (f < 0 || f > 2) {
                logWarn("sprite frames: sheet format %d is not supported", f);
                return false;
            }
        }
    }
    // With a scale of 2, a frame 64 pixels wide becomes 32 units wide; position, offset and
    // original size shrink alike.
    const float scale = gl::contentScale();
    for (const std::string& name : frames->allStringKeys()) {
        const Dictionary* entry = frames->dictionaryForKey(name);
        PixelFrame f;
        if (!entry || !readFrame(entry, &f)) {
            logWarn("sprite frames: frame %s is broken; skipped", name.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(f.x / scale, f.y / scale, f.w / scale, f.h / scale),
                                                 f.rotated, Point(f.offsetX / scale, f.offsetY / scale),
                                                 Size(f.originalW / scale, f.originalH / scale));
        addSpriteFrame(frame, name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: adding the same frame again under its name could
    // otherwise destroy it.
    frame->retain();
    // emplace leaves an existing entry alone and points at it, so one lookup serves both insertion
    // and replacement.
    auto [it, added] = frames_.emplace(name, frame);
    if (!added) {
        it->second->release();
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    SpriteFrame* frame = it->second;
    // The entry goes first, so the map never holds a pointer to a frame that release has
    // destroyed.
    frames_.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, SpriteFrame*> frames;
    // Swapped out first, so the map is already empty while the frames are released.
    frames.swap(frames_);
    for (auto& [name, frame] : frames) frame->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference, so nobody else retains the frame.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
