#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace placeholder_art {

// One line of the picture list: a base name, a size in points and, for a
// clip, its frame count (0 for a still picture); a digit strip holds the
// glyphs "0" to "9" in ten cells of a tenth of its width each, the way a
// digit-atlas label cuts it; a ring is only a frame, clear inside, for a
// marker drawn over what it marks.
struct PictureEntry {
    std::string name;
    int width = 0, height = 0;
    int frames = 0;
    bool digits = false;
    bool ring = false;
    int line = 0;  // in the list, from 1

    bool isClip() const { return frames > 0; }
};

struct PictureList {
    std::vector<PictureEntry> entries;  // each name once, in the order first listed
    std::vector<std::string> warnings;  // "LINE: warning: what", the first line kept
    std::vector<std::string> errors;    // "LINE: what", the line dropped
};

// Largest side in points and largest frame count a line may give.
constexpr int kMaxSide = 2048;
constexpr int kMaxFrames = 1000;

// Reads "name width height [frames | digits | ring] [# comment]" lines; "#" lines and blank
// lines are skipped. A name listed again with the same values is dropped
// quietly (two changes may add the same line); with other values it warns
// and the first stays.
PictureList parsePictureList(std::string_view text);

// The file names the game asks for: "<name>@2x.png", or ".jpg" for a name
// starting with "j"; a clip's motion file "<name>@2x.anu".
std::string pictureFileName(const std::string& name);
std::string motionFileName(const std::string& name);

}  // namespace placeholder_art
