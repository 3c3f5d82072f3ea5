// Draws the placeholder pictures and clips of a picture list into a folder:
//   placeholder-art LIST FOLDER
// Warnings and errors name the list's lines; a malformed line fails the run.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/placeholder-art/PictureList.h"
#include "tools/placeholder-art/PlaceholderArt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: placeholder-art LIST FOLDER\n");
        return 2;
    }
    const std::string listPath = argv[1];
    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "placeholder-art: cannot read %s\n", listPath.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const placeholder_art::PictureList list = placeholder_art::parsePictureList(text.str());
    for (const std::string& w : list.warnings) std::fprintf(stderr, "%s:%s\n", listPath.c_str(), w.c_str());
    for (const std::string& e : list.errors) std::fprintf(stderr, "%s:%s\n", listPath.c_str(), e.c_str());
    std::vector<std::string> errors;
    const bool written = placeholder_art::writePlaceholders(list.entries, argv[2], &errors);
    for (const std::string& e : errors) std::fprintf(stderr, "placeholder-art: %s\n", e.c_str());
    return list.errors.empty() && written ? 0 : 1;
}
