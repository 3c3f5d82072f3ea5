/*
 * Checks the parser of the picture list and the file names built from its entries. The parser
 * takes the whole text at once and returns entries, errors and warnings side by side, so the tests
 * look at all three and not just at the one they expect to be filled. All but the last test pass
 * text from memory; the last reads the project's own list and fails as soon as a line there is
 * malformed or conflicts with another.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/placeholder-art/PictureList.h"

namespace {

using placeholder_art::parsePictureList;
using placeholder_art::PictureEntry;

TEST(PictureListTest, LinesCommentsAndErrors) {
    struct Case {
        const char* line;
        bool taken;  // else an error for the line
        int width, height, frames;
    };
    // The limits are tried from both sides: sizes 1 and 2048 pass, 0 and 2049 fail. A written
    // frame count of 0 is an error, although a line without a count is stored as 0.
    const Case cases[] = {
        {"w_1001 120 80 12", true, 120, 80, 12},
        {"  1006\t360 240   # fitted: the panel of a popup", true, 360, 240, 0},
        {"j_bg 480 320#no space before the comment", true, 480, 320, 0},
        {"a.b-c 1 2048", true, 1, 2048, 0},
        {"x 10", false, 0, 0, 0},
        {"x 10 10 4 5", false, 0, 0, 0},
        {"x 10px 10", false, 0, 0, 0},
        {"x 0 10", false, 0, 0, 0},
        {"x 10 2049", false, 0, 0, 0},
        {"x -5 10", false, 0, 0, 0},
        {"x 10 10 0", false, 0, 0, 0},
        {"x 10 10 1001", false, 0, 0, 0},
        {"../x 10 10", false, 0, 0, 0},
        {"a/b 10 10", false, 0, 0, 0},
        {"caf\xC3\xA9 10 10", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto list = parsePictureList(std::string("# a comment\n\n   \n") + c.line + "\n");
        EXPECT_TRUE(list.warnings.empty());
        if (!c.taken) {
            EXPECT_TRUE(list.entries.empty());
            ASSERT_EQ(list.errors.size(), 1u);
            // rfind with position 0 matches only at the start, so this checks the prefix and
            // leaves the wording open.
            EXPECT_EQ(list.errors[0].rfind("4: ", 0), 0u) << list.errors[0];
            continue;
        }
        EXPECT_TRUE(list.errors.empty());
        ASSERT_EQ(list.entries.size(), 1u);
        const PictureEntry& e = list.entries[0];
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
        EXPECT_EQ(e.frames, c.frames);
        EXPECT_EQ(e.isClip(), c.frames > 0);
        EXPECT_EQ(e.line, 4);
    }
    // The last line needs no newline.
    EXPECT_EQ(parsePictureList("a 1 2").entries.size(), 1u);
}

TEST(PictureListTest, NamesListedTwiceKeepTheFirst) {
    const auto list = parsePictureList(
        "a 10 20\n"
        "b 5 5 3\n"
        "a 10 20   # the same line from another change\n"
        "b 5 5\n"
        "a 11 20\n");
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].name, "a");
    EXPECT_EQ(list.entries[0].width, 10);
    EXPECT_EQ(list.entries[1].frames, 3);
    EXPECT_TRUE(list.errors.empty());
    ASSERT_EQ(list.warnings.size(), 2u);
    EXPECT_EQ(list.warnings[0],
              "4: warning: b is listed again as 5 x 5 (line 4); 5 x 5, 3 frames (line 2) is kept");
    EXPECT_EQ(list.warnings[1].rfind("5: warning: a is listed again", 0), 0u);
}

TEST(PictureListTest, FileNamesAsTheGameAsksForThem) {
    EXPECT_EQ(placeholder_art::pictureFileName("w_1001"), "w_1001@2x.png");
    EXPECT_EQ(placeholder_art::pictureFileName("jbg_1"), "jbg_1@2x.jpg");
    // Only a lower-case "j" chooses JPEG.
    EXPECT_EQ(placeholder_art::pictureFileName("Jx"), "Jx@2x.png");
    EXPECT_EQ(placeholder_art::motionFileName("w_1001"), "w_1001@2x.anu");
}

TEST(PictureListTest, EveryLineOfTheProjectsListParses) {
    std::ifstream in(TEST_SOURCE_DIR "/resources/pictures.txt");
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    const auto list = parsePictureList(text.str());
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(list.errors.empty()) << list.errors.front();
    EXPECT_TRUE(list.warnings.empty()) << list.warnings.front();
    EXPECT_FALSE(list.entries.empty());
}

}  // namespace
