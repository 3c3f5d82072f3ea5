#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/placeholder-art/PictureList.h"

namespace placeholder_art {

// RGBA8, rows top-down.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The placeholder of a name at width x height pixels: a fill colour derived
// from the name, a darker frame and the name written small in the top-left
// corner, inside the top-left third of each side (what a nine-slice cut by
// thirds leaves unstretched); left out where that corner is too small.
Picture drawPlaceholder(const std::string& name, int width, int height);
// A digit strip of width x height pixels: on a clear ground the glyphs "0"
// to "9", each centred in its tenth of the width, in the darker colour of
// the name's frame.
Picture drawDigitStrip(const std::string& name, int width, int height);
// A ring of width x height pixels: the placeholder's frame in the name's
// colour with a darker edge, clear inside.
Picture drawRing(const std::string& name, int width, int height);
// The fill colour drawPlaceholder uses for name.
void placeholderColour(const std::string& name, uint8_t rgb[3]);

// Baseline JPEG of the picture (alpha dropped); false when it cannot be made.
bool encodeJPEG(const Picture& picture, int quality, std::vector<uint8_t>& out);

// A motion file with one animation of `frames` steps over one clip: the
// whole picture of width x height pixels (file units), centred on the
// player's position; odd steps show it a little lower, so it visibly moves.
std::vector<uint8_t> clipMotionFile(int width, int height, int frames);

// Writes the picture (and for a clip its motion file) of each entry into
// folder, at twice the size in points; failures are appended to *errors.
bool writePlaceholders(const std::vector<PictureEntry>& entries, const std::string& folder,
                       std::vector<std::string>* errors);

}  // namespace placeholder_art
