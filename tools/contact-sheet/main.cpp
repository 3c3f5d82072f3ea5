// contact-sheet FOLDER OUT.png [--list FILE] [--columns N]
// Writes one PNG of every screenshot in FOLDER, small labelled tiles; the
// labels come from the list a tour writes ("NAME MODULE WINDOW NAME" a
// line). Exit status 1 when a listed screenshot is missing or unreadable
// (the sheet is still written), 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/contact-sheet/ContactSheet.h"

int main(int argc, char** argv) {
    std::string folder, out, list;
    contact_sheet::Layout layout;
    bool bad = false;
    for (int i = 1; i < argc && !bad; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list" && i + 1 < argc) {
            list = argv[++i];
        } else if (arg == "--columns" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            bad = *end != '\0' || n < 1 || n > 64;
            layout.columns = static_cast<int>(n);
        } else if (!arg.empty() && arg[0] != '-' && (folder.empty() || out.empty())) {
            (folder.empty() ? folder : out) = arg;
        } else {
            bad = true;
        }
    }
    if (bad || folder.empty() || out.empty()) {
        std::fprintf(stderr, "usage: contact-sheet FOLDER OUT.png [--list FILE] [--columns N]\n");
        return 2;
    }
    std::vector<std::string> problems;
    const bool ok = contact_sheet::writeSheet(folder, list, out, layout, &problems);
    for (const std::string& p : problems) std::fprintf(stderr, "contact-sheet: %s\n", p.c_str());
    if (ok) std::printf("contact-sheet: %s\n", out.c_str());
    return ok ? 0 : 1;
}
