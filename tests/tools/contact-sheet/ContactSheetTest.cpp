// The contact sheet of a folder of screenshots: tiles in the list's order,
// then the rest by name, each labelled, a missing one reported.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/gl/Image.h"
#include "support/TempDir.h"
#include "tools/contact-sheet/ContactSheet.h"

namespace {

using Rgb = std::array<int, 3>;

// Writes a PNG of one opaque colour. The default 960 x 640 shrinks by 4 to exactly 240 x 160, so
// it fills its tile with no border. A failed ASSERT leaves only this helper; the test goes on with
// the failure recorded.
void writeShot(const testing_support::TempDir& dir, const std::string& name, Rgb rgb, int w = 960, int h = 640) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgb[0], rgba[i + 1] = rgb[1], rgba[i + 2] = rgb[2], rgba[i + 3] = 255;
    ASSERT_TRUE(engine::gl::writePNG(dir.file(name + ".png"), rgba.data(), w, h));
}

// Rows are stored one after another, four bytes a pixel; alpha is dropped. Nothing checks the
// range, so x and y must lie inside the image.
Rgb at(const engine::gl::Image& image, int x, int y) {
    const uint8_t* p = image.data() + (static_cast<size_t>(y) * image.width() + x) * 4;
    return {p[0], p[1], p[2]};
}

// Pixels brighter than the label strip in a tile's strip: its text.
int inkIn(const engine::gl::Image& image, int x0, int y0, int w, int h) {
    // Only the red channel is compared, which is enough to tell light text from a dark strip.
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += at(image, x, y)[0] > 150;
    return n;
}

TEST(ContactSheet, TilesFollowTheListThenTheNamesAndMissingOnesAreReported) {
    testing_support::TempDir dir;
    writeShot(dir, "zeta", {200, 0, 0});
    writeShot(dir, "alpha", {0, 200, 0});
    writeShot(dir, "beta", {0, 0, 200}, 480, 640);  // a tall one, centred
    const std::string list = dir.write("shots.txt",
                                       "# name module window\n"
                                       "zeta 21 The mall\n"
                                       "\n"
                                       "gone 33 The arena\n");
    contact_sheet::Layout layout;
    layout.columns = 2;
    std::vector<std::string> problems;
    const std::string out = dir.file("sheet.png");
    // A missing shot makes the result false, yet the sheet is still written: it is loaded and
    // measured below.
    EXPECT_FALSE(contact_sheet::writeSheet(dir.path(), list, out, layout, &problems)) << "a listed shot is missing";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("gone.png"), std::string::npos) << problems[0];

    engine::gl::Image sheet;
    ASSERT_TRUE(sheet.initWithFile(out));
    // zeta, gone | alpha, beta: 2 x 2 tiles of 240 x (160 + 18) with 4 pixels between.
    const int cellW = 244, cellH = 182;
    // Each cell is a tile plus its gap, and one more gap closes the far edge: 2 * 244 + 4 = 492
    // wide, 2 * 182 + 4 = 368 high.
    EXPECT_EQ(sheet.width(), 2 * cellW + 4);
    EXPECT_EQ(sheet.height(), 2 * cellH + 4);
    // The probes hit the middle of the 240 x 160 picture area: 120 across and 80 down from the
    // tile's corner.
    EXPECT_EQ(at(sheet, 4 + 120, 4 + 80), (Rgb{200, 0, 0}));
    EXPECT_EQ(at(sheet, 4 + cellW + 120, 4 + 80), (Rgb{90, 30, 30})) << "the missing tile";
    EXPECT_EQ(at(sheet, 4 + 120, 4 + cellH + 80), (Rgb{0, 200, 0}));
    // The tall shot is 120 pixels wide in its tile, centred.
    EXPECT_EQ(at(sheet, 4 + cellW + 120, 4 + cellH + 80), (Rgb{0, 0, 200}));
    // 480 x 640 shrinks to 120 x 160, which leaves 60 pixels free on each side; x = 20 therefore
    // shows the background.
    EXPECT_EQ(at(sheet, 4 + cellW + 20, 4 + cellH + 80), (Rgb{24, 24, 32}));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Tile i is in column i % 2 and row i / 2, and its label strip starts 160 pixels down,
        // below the picture. The missing tile needs a label too.
        EXPECT_GT(inkIn(sheet, 4 + (i % 2) * cellW, 4 + (i / 2) * cellH + 160, 240, 18), 20) << "a label";
    }
    // The sheet is not a tile of the next one.
    problems.clear();
    // With no list the order is by name alone. The output of the first run now lies in the folder
    // being read, and it is overwritten here.
    ASSERT_TRUE(contact_sheet::writeSheet(dir.path(), "", out, layout, &problems));
    ASSERT_TRUE(sheet.initWithFile(out));
    EXPECT_EQ(sheet.height(), 2 * cellH + 4) << "alpha, beta, zeta";
    // Three tiles and four tiles both take two rows, so the height cannot show whether the old
    // sheet was picked up; the empty fourth cell can.
    EXPECT_EQ(at(sheet, 4 + cellW + 120, 4 + cellH + 80), (Rgb{24, 24, 32})) << "no fourth tile";
}

TEST(ContactSheet, BadListsAndEmptyFoldersAreRefused) {
    const struct {
        const char* list;
        const char* error;
    } cases[] = {
        {"mall 21\n", "line 1: expected NAME MODULE WINDOW NAME"},
        {"ok 1 A window\n../up 2 Other\n", "line 2: expected NAME MODULE WINDOW NAME"},
    };
    // Line numbers in the errors count from 1, and a name that climbs out of the folder is refused
    // even after a good line.
    for (const auto& c : cases) {
        std::vector<contact_sheet::Entry> entries;
        std::string error;
        EXPECT_FALSE(contact_sheet::readList(c.list, &entries, &error)) << c.list;
        EXPECT_EQ(error, c.error);
    }
    std::vector<contact_sheet::Entry> entries;
    std::string error;
    // The doubled space, the trailing spaces and the carriage return all vanish; the label joins
    // module and window name with one space.
    ASSERT_TRUE(contact_sheet::readList("shop 21  The shop  \r\n", &entries, &error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].shot, "shop");
    EXPECT_EQ(entries[0].label, "21 The shop");

    testing_support::TempDir empty;
    std::vector<std::string> problems;
    contact_sheet::Sheet sheet;
    EXPECT_FALSE(contact_sheet::makeSheet(empty.path(), {}, {}, &sheet, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no screenshots"), std::string::npos);
}

}  // namespace
