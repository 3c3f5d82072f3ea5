// Digit-atlas labels in null mode: cells, content size, quads and bad input.
#include <gtest/gtest.h>

#include <string>

#include "engine/gl/GLState.h"
#include "engine/label/LabelAtlas.h"
#include "engine/render/RenderFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Builds atlas pictures for the labels and works out from a quad's texture coordinates which cell
// it shows, so most tests here check the layout without drawing anything.
class LabelAtlasTest : public render_test::RenderTest {
protected:
    // cols x rows cells of 18 x 31 points (36 x 62 pixels at scale 2).
    std::string atlas(const std::string& name, int cols, int rows) {
        // Each cell has its own colour: red is column * 20 and green is row * 80. The largest grid
        // sizes used here, 11 columns and 3 rows, stay within a byte at 200 and 160.
        return writePicture(name, cols * 36, rows * 62, [](int x, int y) {
            return render_test::Pixel{x / 36 * 20, y / 62 * 80, 0, 255};
        });
    }
    // The cell a quad samples, from its texture coordinates.
    static std::pair<int, int> cellOf(const gl::Quad& q, int cols, int rows) {
        // The middle of the quad is used because its edges lie on the border with the next cell,
        // where rounding could pick the neighbour. For column 10 of 11 the middle is 10.5 / 11,
        // and times 11 it truncates to 10.
        const float u = (q.tl.texCoords.u + q.tr.texCoords.u) / 2, v = (q.tl.texCoords.v + q.bl.texCoords.v) / 2;
        return {static_cast<int>(u * cols), static_cast<int>(v * rows)};
    }
};

}  // namespace

TEST_F(LabelAtlasTest, CharactersTakeTheirCellsInCodeOrder) {
    atlas("401001300@2x.png", 11, 1);
    LabelAtlas* l = LabelAtlas::create(":120", "401001300@2x.png", 18, 31, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getString(), ":120");
    EXPECT_EQ(l->getContentSize(), Size(4 * 18, 31));
    ASSERT_EQ(l->getQuads().size(), 4u);
    // The cell is the character code minus that of '0', so ':' gives 10 and the last cell of the
    // strip.
    const int want[] = {10, 1, 2, 0};  // ':' follows '9'
    for (int i = 0; i < 4; ++i) {
        const gl::Quad& q = l->getQuads()[i];
        EXPECT_EQ(cellOf(q, 11, 1), std::make_pair(want[i], 0)) << "character " << i;
        // Positions are in points and follow the place in the string, not the cell: the third
        // character spans x 36 to 54.
        EXPECT_FLOAT_EQ(q.bl.vertices.x, i * 18.f);
        EXPECT_FLOAT_EQ(q.br.vertices.x, (i + 1) * 18.f);
        EXPECT_FLOAT_EQ(q.tl.vertices.y, 31);
        EXPECT_FLOAT_EQ(q.bl.vertices.y, 0);
    }

    // A new string replaces the quads and the size right away, so nothing of the longer text is
    // left.
    l->setString("9");
    EXPECT_EQ(l->getContentSize(), Size(18, 31));
    ASSERT_EQ(l->getQuads().size(), 1u);
    EXPECT_EQ(cellOf(l->getQuads()[0], 11, 1), std::make_pair(9, 0));
}

TEST_F(LabelAtlasTest, RowsAndCharactersWithoutACell) {
    // 5 x 3 cells from '0': '7' is row 1, column 2; 'A' (after '>') and ' '
    // (before '0') have no cell but keep their place.
    atlas("grid.png", 5, 3);
    LabelAtlas* l = LabelAtlas::create("7 A>", "grid.png", 18, 31, '0');
    ASSERT_NE(l, nullptr);
    // All four characters count for the width, although only two of them get a quad.
    EXPECT_EQ(l->getContentSize(), Size(4 * 18, 31));
    ASSERT_EQ(l->getQuads().size(), 2u);
    EXPECT_EQ(cellOf(l->getQuads()[0], 5, 3), std::make_pair(2, 1));
    EXPECT_EQ(cellOf(l->getQuads()[1], 5, 3), std::make_pair(4, 2));  // '>' = '0' + 14
    // '>' is the second quad but the fourth character, so it starts at 54: a quad's index can't be
    // used as its place in the text.
    EXPECT_FLOAT_EQ(l->getQuads()[1].bl.vertices.x, 3 * 18.f);

    gl::CharAtlas a = l->getCharAtlas();
    Rect r;
    ASSERT_TRUE(a.rectForChar('>', &r));
    EXPECT_EQ(r, Rect(4 * 18, 2 * 31, 18, 31));
    // '?' is index 15, one past the last of the 15 cells.
    EXPECT_FALSE(a.rectForChar('?', &r));
}

TEST_F(LabelAtlasTest, AllCharactersGoOutInOneDrawCall) {
    atlas("digits.png", 11, 1);
    LabelAtlas* l = LabelAtlas::create("1234567890:", "digits.png", 18, 31, '0');
    ASSERT_NE(l, nullptr);
    // Opacity goes into the vertex colours, premultiplied: white at 128 gives 255 * 128 / 255 =
    // 128 in the colour channels as well as in alpha.
    l->setOpacity(128);
    EXPECT_EQ(l->getQuads()[5].br.colors.a, 128);
    EXPECT_EQ(l->getQuads()[5].br.colors.r, 128) << "premultiplied";
    gl::resetDrawCallCount();
    l->visit();
    // visit() leaves its quads in the batch, so the count is read only after they are sent.
    gl::flushBatch();
    EXPECT_EQ(gl::drawCallCount(), 1u);
}

TEST_F(LabelAtlasTest, MissingPictureOrCellGivesNull) {
    atlas("digits.png", 11, 1);
    testing_support::LogCapture log;
    // Each call has one fault: no name, no such file, a cell without width, no texture. All return
    // null, so callers have to check the result.
    EXPECT_EQ(LabelAtlas::create("1", "", 18, 31, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "missing.png", 18, 31, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 31, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::createWithTexture("1", nullptr, 18, 31, '0'), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));

    LabelAtlas* empty = LabelAtlas::create("", "digits.png", 18, 31, '0');
    ASSERT_NE(empty, nullptr);
    // Empty text has no width but keeps the height of one row.
    EXPECT_EQ(empty->getContentSize(), Size(0, 31));
    // A null C string is taken as empty text.
    empty->setString(static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty->getQuads().empty());
    // A cell larger than the picture: no character has one.
    LabelAtlas* big = LabelAtlas::create("12", "digits.png", 500, 31, '0');
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(big->getQuads().empty());
    // Characters without a cell still advance by the cell width, so two of them make 2 * 500 =
    // 1000.
    EXPECT_EQ(big->getContentSize(), Size(1000, 31));
}
