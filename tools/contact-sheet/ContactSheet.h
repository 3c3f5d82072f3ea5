#pragma once
// The contact sheet of a folder of screenshots: one PNG with every
// screenshot as a small tile, labelled from the list a tour writes beside
// them ("module id + window name"), so a reader sees a whole run at a glance.
#include <cstdint>
#include <string>
#include <vector>

namespace contact_sheet {

// One line of the list: "NAME MODULE WINDOW NAME..." (NAME.png in the
// folder); blank lines and lines starting with '#' are skipped.
struct Entry {
    std::string shot;   // the screenshot's name, without ".png"
    std::string label;  // "MODULE WINDOW NAME"
};

// The list's entries; false with "line N: ..." for a line without the three
// parts or with a name that is not a plain file name.
bool readList(const std::string& text, std::vector<Entry>* out, std::string* error);

struct Layout {
    int tileWidth = 240, tileHeight = 160;  // the screenshot's box in a tile
    int labelHeight = 18;                   // the strip under it
    int columns = 6;
    int gap = 4;
};

// RGBA8, rows top-down, opaque.
struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The tiles in the list's order, then the folder's other PNGs by name
// (without skipName, the sheet itself); an unlisted one is labelled with its
// name. A listed screenshot that is missing or unreadable gets an empty
// tile, and a line in *problems. False when there is nothing to show.
bool makeSheet(const std::string& folder, const std::vector<Entry>& entries, const Layout& layout, Sheet* out,
               std::vector<std::string>* problems, const std::string& skipName = {});

// Reads the list (empty path: none), makes the sheet of folder and writes
// it to outPath whole. False when the list, the folder or the writing
// failed; *problems holds every reason.
bool writeSheet(const std::string& folder, const std::string& listPath, const std::string& outPath,
                const Layout& layout, std::vector<std::string>* problems);

}  // namespace contact_sheet
