/*
 * Turns the text of a picture list into checked entries and forms the file names written for them.
 * The parser goes through the text once, line by line, and a bad line is reported and dropped
 * without stopping the rest. Sizes and frame counts are held to their limits here; the drawing
 * code takes them as they come.
 */
#include "tools/placeholder-art/PictureList.h"

#include <charconv>
#include <map>
#include <sstream>

namespace placeholder_art {

namespace {

// Names become file names in one folder: letters, digits, "_", "-" and
// "." only, and no "..".
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The whole word has to be the number: from_chars stops at the first character it cannot use, so
// "12px" leaves p short of the end and fails. *out is written only on success, so a refused word
// leaves the default in place.
bool number(const std::string& word, int low, int high, int* out) {
    int v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || v < low || v > high) return false;
    *out = v;
    return true;
}

std::string describe(const PictureEntry& e) {
    std::string s = std::to_string(e.width) + " x " + std::to_string(e.height);
    if (e.isClip()) s += ", " + std::to_string(e.frames) + " frames";
    if (e.digits) s += ", digits";
    return s + " (line " + std::to_string(e.line) + ")";
}

}  // namespace

PictureList parsePictureList(std::string_view text) {
    PictureList list;
    // Name to index in list.entries. An index stays right when push_back moves the entries; a
    // pointer would not.
    std::map<std::string, size_t> byName;
    int lineNo = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);

        std::istringstream in(line);
        std::vector<std::string> words;
        // Reading by >> also takes '\r' as a space, so lines ending in "\r\n" parse the same.
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;

        const std::string at = std::to_string(lineNo) + ": ";
        PictureEntry e;
        e.line = lineNo;
        e.name = words[0];
        if (words.size() < 3 || words.size() > 4) {
            list.errors.push_back(at + "expected \"name width height [frames | digits | ring]\"");
            continue;
        }
        if (!plainName(e.name)) {
            list.errors.push_back(at + "the name \"" + e.name + "\" may hold only letters, digits, _ - .");
            continue;
        }
        if (!number(words[1], 1, kMaxSide, &e.width) || !number(words[2], 1, kMaxSide, &e.height)) {
            list.errors.push_back(at + "the size must be whole points from 1 to " + std::to_string(kMaxSide));
            continue;
        }
        e.digits = words.size() == 4 && words[3] == "digits";
        e.ring = words.size() == 4 && words[3] == "ring";
        // A fourth word that is neither keyword has to be a frame count. 0 is refused, so an entry
        // with frames == 0 is never a clip.
        if (words.size() == 4 && !e.digits && !e.ring && !number(words[3], 1, kMaxFrames, &e.frames)) {
            list.errors.push_back(at + "the frame count must be from 1 to " + std::to_string(kMaxFrames));
            continue;
        }
        // Only lines that passed the checks above get here, so a malformed line does not claim its
        // name and a later good one can still be the first.
        auto seen = byName.find(e.name);
        if (seen == byName.end()) {
            byName[e.name] = list.entries.size();
            list.entries.push_back(e);
            continue;
        }
        const PictureEntry& first = list.entries[seen->second];
        if (first.width != e.width || first.height != e.height || first.frames != e.frames || first.digits != e.digits ||
            first.ring != e.ring)
            list.warnings.push_back(at + "warning: " + e.name + " is listed again as " + describe(e) + "; " +
                                    describe(first) + " is kept");
    }
    return list;
}

std::string pictureFileName(const std::string& name) {
    return name + (!name.empty() && name[0] == 'j' ? "@2x.jpg" : "@2x.png");
}

std::string motionFileName(const std::string& name) {
    return name + "@2x.anu";
}

}  // namespace placeholder_art
