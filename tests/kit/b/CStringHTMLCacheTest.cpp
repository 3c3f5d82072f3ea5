/*
 * Checks the markup cache from parsed text down to row breaking and texture reuse. Most parsing
 * tests send markup through parse and compare the resulting records either as the bracketed string
 * that texts builds or field by field. The glyph, row and height tests call the cache directly.
 * The cache is one shared object, so textures left by one test would be visible to the next if the
 * fixture did not purge it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKit/CStringHTMLCache.h"
#include "engine/gl/Texture2D.h"
#include "engine/render/RenderFixture.h"

using namespace engine;

namespace {

class CStringHTMLCacheTest : public render_test::RenderTest {
protected:
    // The purge comes before the base teardown, so the cached textures go while what the base
    // fixture set up is still in place. Without it the exact counts from cachedTextureCount would
    // depend on which tests ran earlier.
    void TearDown() override {
        CStringHTMLCache::purgeStringHTMLCache();
        RenderTest::TearDown();
    }
    // The 12 is not written into the records: plain text still comes back with fontSize 0, which a
    // later test checks.
    static std::vector<CStringHTML> parse(const std::string& markup) {
        return CStringHTMLCache::shareStringHTMLCache()->creatLabelExtHTML(markup, 12);
    }
    // The brackets make record borders visible: two records "a" and "b" give "[a][b]", one record
    // "ab" gives "[ab]". An empty vector gives an empty string.
    static std::string texts(const std::vector<CStringHTML>& records) {
        std::string out;
        for (const CStringHTML& r : records) out += "[" + r.text + "]";
        return out;
    }
};

TEST_F(CStringHTMLCacheTest, MarkupBecomesOneRecordPerCharacter) {
    struct Case {
        const char* markup;
        const char* texts;
    };
    // A closing tag has its slash after the name, so "<t>c<t/>" holds "c". In
    // "ab<html><t>c<t/><html/>de" the text around the segment is split into characters like the t
    // value. The three bytes E6 88 91 are one UTF-8 character and so one record; the literal is
    // split before "a" because a hex escape would otherwise take that letter as another digit.
    const Case cases[] = {
        {"Go", "[G][o]"},
        {"", ""},
        {"\xE6\x88\x91"
         "a",
         "[\xE6\x88\x91][a]"},
        {"ab<html><t>c<t/><html/>de", "[a][b][c][d][e]"},
        {"<html><t>x<t/><html/><html><t>y<t/><html/>", "[x][y]"},
        // A segment with an empty t value gives nothing; with no record at
        // all the markup shows as it is.
        {"<html><t><t/><html/>", "[<][h][t][m][l][>][<][t][>][<][t][/][>][<][h][t][m][l][/][>]"},
        {"a<html><t><t/><c>1,2,3<c/><html/>", "[a]"},
        // Without a complete t pair the segment shows itself, tags included.
        {"<html>a<c>1<c/><html/>", "[a][<][c][>][1][<][c][/][>]"},
        // An opening "<html>" without its close is literal.
        {"a<html>b", "[a][<][h][t][m][l][>][b]"},
        // A close before the first open is literal too.
        {"a<html/>b", "[a][<][h][t][m][l][/][>][b]"},
        // Segments that give nothing: the whole markup is shown as it is.
        {"<html><html/>", "[<][h][t][m][l][>][<][h][t][m][l][/][>]"},
        // A picture is one record of its base name.
        {"<html><t>20101<t/><F>1<F/><html/>", "[20101]"},
        {"<html><t>20101<t/><F>0<F/><html/>", "[2][0][1][0][1]"},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(parse(c.markup)), c.texts) << c.markup;
    std::vector<CStringHTML> records;
    // The lower-level call returns an empty result and adds no record for an empty t value. The
    // fallback to literal markup seen above appears only in the results of parse.
    EXPECT_TRUE(CStringHTMLCache::shareStringHTMLCache()
                    ->getStringHTMLVector("<t><t/><c>1,2,3<c/>", records)
                    .empty());
    EXPECT_TRUE(records.empty());
}

TEST_F(CStringHTMLCacheTest, AttributesAfterTheTextApplyToEveryCharacter) {
    const auto rs = parse(
        "<html><t>Go<t/><c>255,0,0<c/><u>1<u/><I>7<I/><C>link<C/><S>1<S/><s>20<s/>"
        "<f>STLiti<f/><html/>");
    // Stops the test on a wrong count, since a loop over no records would pass without checking
    // anything.
    ASSERT_EQ(rs.size(), 2u);
    for (const CStringHTML& r : rs) {
        EXPECT_EQ(r.red, 255);
        EXPECT_EQ(r.green, 0);
        EXPECT_EQ(r.blue, 0);
        EXPECT_TRUE(r.underline);
        EXPECT_EQ(r.intAttribute, 7);
        EXPECT_EQ(r.textAttribute, "link");
        EXPECT_TRUE(r.shadow);
        EXPECT_EQ(r.fontSize, 20);
        EXPECT_EQ(r.fontName, "STLiti");
        EXPECT_FALSE(r.picture);
    }
    // Here c and u stand before t. Red stays at its default 255 instead of 1 and the underline
    // stays off.
    const auto before = parse("<html><c>1,2,3<c/><u>1<u/><t>ab<t/><html/>");
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].red, 255) << "attributes before the text are ignored";
    EXPECT_FALSE(before[0].underline);
    const auto plain = parse("x");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].fontSize, 0);
    EXPECT_EQ(plain[0].fontName, "");
    EXPECT_EQ(plain[0].green, 255);
}

TEST_F(CStringHTMLCacheTest, ColourComponentsAreReadFromCommaToComma) {
    struct Case {
        const char* value;
        int r, g, b;
    };
    // Red and green count only when a comma follows them: "10,20" keeps 10 but leaves green at
    // 255. Blue is whatever follows the second comma, and an empty rest leaves it at 255. An empty
    // part between commas reads as 0, so ",," gives 0, 0, 255. Numbers are clamped to 0..255 and
    // text reads as 0, so "300,-5,x" gives 255, 0, 0.
    const Case cases[] = {
        {"10,20,30", 10, 20, 30}, {"10,20", 10, 255, 255}, {"10", 255, 255, 255}, {"10,", 10, 255, 255},
        {"10,20,", 10, 20, 255},  {"300,-5,x", 255, 0, 0}, {",,", 0, 0, 255},     {"0,0,0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto rs = parse(std::string("<html><t>a<t/><c>") + c.value + "<c/><html/>");
        ASSERT_EQ(rs.size(), 1u) << c.value;
        EXPECT_EQ(rs[0].red, c.r) << c.value;
        EXPECT_EQ(rs[0].green, c.g) << c.value;
        EXPECT_EQ(rs[0].blue, c.b) << c.value;
    }
}

TEST_F(CStringHTMLCacheTest, ServerValuesAreCheckedSizesFontsAndPictureNames) {
    struct Size_ {
        const char* value;
        int size;
    };
    // Sizes are held within 1..64, including a number too long for an int. Zero and text both give
    // 0, the same value a record has when no size was set.
    const Size_ sizes[] = {{"20", 20}, {"64", 64}, {"65", 64}, {"200", 64}, {"99999999999999999999", 64},
                           {"-3", 1},  {"1", 1},   {"0", 0},   {"x", 0}};
    for (const Size_& c : sizes) {
        const auto rs = parse(std::string("<html><t>a<t/><s>") + c.value + "<s/><html/>");
        ASSERT_EQ(rs.size(), 1u);
        EXPECT_EQ(rs[0].fontSize, c.size) << c.value;
    }
    struct Font {
        const char* value;
        const char* kept;
    };
    // An unknown or overlong name is dropped and leaves the font empty. "Arial<&>9" contains the
    // separator that keyOf puts between the parts of a texture key; with text A and size 24 it
    // would give "A<&>Arial<&>9<&>24", which has four parts instead of three.
    const Font fonts[] = {{"Arial", "Arial"},
                          {"STLiti", "STLiti"},
                          {"NoSuchFont", ""},
                          {"Arial<&>9", ""},
                          {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", ""}};
    for (const Font& c : fonts) {
        const auto rs = parse(std::string("<html><t>a<t/><f>") + c.value + "<f/><html/>");
        ASSERT_EQ(rs.size(), 1u);
        EXPECT_EQ(rs[0].fontName, c.kept) << c.value;
    }
    // Picture names holding a slash, a backslash or two dots in a row give no record at all.
    // Unlike an empty segment, they do not fall back to showing the markup.
    for (const char* name : {"../20101", "a/b", "a\\b", "..", "x..y"}) {
        EXPECT_TRUE(parse(std::string("<html><t>") + name + "<t/><F>1<F/><html/>").empty()) << name;
    }
    EXPECT_EQ(parse("<html><t>60196<t/><F>1<F/><html/>").size(), 1u);
}

TEST_F(CStringHTMLCacheTest, ValueLookupTakesFirstOpeningAndLastClosingTag) {
    struct Case {
        const char* segment;
        const char* key;
        const char* value;
    };
    // In "<C>a<C/>b<C/>" the value runs to the last close and keeps the inner tag. A close that
    // stands before the open is no pair. Without a pair the key "t" returns the whole segment,
    // while "c" returns an empty string.
    const Case cases[] = {
        {"<C>a<C/>b<C/>", "C", "a<C/>b"},
        {"<t>x<t/>", "t", "x"},
        {"no pair", "t", "no pair"},
        {"no pair", "c", ""},
        {"<c/>1<c>", "c", ""},
        {"<c/>1<c>", "t", "<c/>1<c>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStringHTMLCache::getValueByKeyString(c.segment, c.key), c.value)
            << c.segment << " " << c.key;
}

TEST_F(CStringHTMLCacheTest, LessThanAndAmpersandEntitiesStandForTheirCharacters) {
    struct Case {
        const char* markup;
        const char* texts;
    };
    // Decoding is a single pass: "&amp;lt;" becomes the four characters "&lt;" and is not decoded
    // again. "&gt;" and an entity without its semicolon stay literal. A decoded "<" inside a t
    // value is text and opens no tag.
    const Case cases[] = {
        {"a&lt;t&gt;", "[a][<][t][&][g][t][;]"},
        {"&amp;lt;", "[&][l][t][;]"},
        {"<html><t>&lt;s&amp;<t/><s>20<s/><html/>", "[<][s][&]"},
        {"& &am &lt", "[&][ ][&][a][m][ ][&][l][t]"},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(parse(c.markup)), c.texts) << c.markup;
}

TEST_F(CStringHTMLCacheTest, Utf8CountSkipsContinuationBytes) {
    EXPECT_EQ(CStringHTMLCache::getUTF8Count(""), 0);
    EXPECT_EQ(CStringHTMLCache::getUTF8Count("abc"), 3);
    // Seven bytes, of which four are continuation bytes, leave three characters.
    EXPECT_EQ(CStringHTMLCache::getUTF8Count("\xE6\x88\x91\xE4\xBB\xAC"
                                             "a"),
              3);
}

TEST_F(CStringHTMLCacheTest, GlyphTexturesAreRenderedOncePerCharacterFontAndSize) {
    CStringHTMLCache* cache = CStringHTMLCache::shareStringHTMLCache();
    CStringHTML a;
    a.text = "A";
    a.fontName = "Arial";
    a.fontSize = 24;
    EXPECT_EQ(CStringHTMLCache::keyOf(a), "A<&>Arial<&>24");
    gl::Texture2D* t = cache->getTexture2dByStringHTMLKey(a);
    ASSERT_NE(t, nullptr);
    // Getting the same pointer back shows that the second lookup reused the texture, and the next
    // line shows that the plain key string reaches the same entry.
    EXPECT_EQ(cache->getTexture2dByStringHTMLKey(a), t);
    EXPECT_EQ(cache->getTexture2dByKey("A<&>Arial<&>24"), t);
    CStringHTML bigger = a;
    bigger.fontSize = 48;
    gl::Texture2D* big = cache->getTexture2dByStringHTMLKey(bigger);
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big, t);
    EXPECT_GT(big->getContentSize().height, t->getContentSize().height);
    EXPECT_EQ(cache->cachedTextureCount(), 2u);

    cache->removeTexture2dByStringHTMLKey(bigger);
    EXPECT_EQ(cache->cachedTextureCount(), 1u);
    EXPECT_EQ(cache->getTexture2dByKey("A<&>Arial<&>24"), t) << "only the record's own texture went";

    // A key with missing parts renders with "Arial" at the default size.
    EXPECT_NE(cache->getTexture2dByKey("B"), nullptr);
    // Pending autoreleased references would make a texture look used, so they are dropped first.
    // The cache then holds the textures for "A" and "B", and the retain below keeps only "A"
    // through the cleanup.
    AutoreleasePool::shared().drain();
    t->retain();
    cache->removeUnuseTexture();
    EXPECT_EQ(cache->cachedTextureCount(), 1u) << "a texture in use stays";
    // Gives back the reference taken by this test, after which the second cleanup empties the
    // cache.
    t->release();
    cache->removeUnuseTexture();
    EXPECT_EQ(cache->cachedTextureCount(), 0u);
}

TEST_F(CStringHTMLCacheTest, RowsBreakWhereTheNextItemWouldReachTheWidth) {
    using Item = CStringHTMLCache::RowItem;
    struct Case {
        std::vector<Item> items;
        float width;
        std::vector<std::vector<size_t>> rows;
    };
    // An item joins a row only while x + width < row width. A line feed begins the new row and
    // belongs to it, so a leading one leaves an empty first row. With widths of 10 and a limit of
    // 35, the fourth item fails at 30 + 10; the row's last item outside a word is number 1, so
    // items 2 and 3 move down together. In the 9.7 case unrounded widths would reach 19.4 + 1 and
    // break.
    const Case cases[] = {
        {{{10}, {10}, {10}}, 100, {{0, 1, 2}}},
        {{{10}, {10}, {10}}, 20, {{0}, {1}, {2}}},  // 10 + 10 < 20 fails
        {{{10}, {10}, {10}}, 21, {{0, 1}, {2}}},
        {{{50}, {10}}, 30, {{0}, {1}}},               // the first of a row always fits
        {{{10}, {10}}, 0, {{0, 1}}},                  // width 0: one row
        {{{10}, {0, true}, {10}}, 0, {{0}, {1, 2}}},  // a line feed always breaks
        {{{0, true}, {10}}, 100, {{}, {0, 1}}},
        {{{9.7f}, {9.7f}, {1}}, 20, {{0, 1, 2}}},  // x counts whole points: 9, 18, then 18 + 1 < 20
        {{}, 10, {{}}},
        // Words (w) move whole to the next row after the row's last space (s).
        {{{10, false, true}, {10}, {10, false, true}, {10, false, true}}, 35, {{0, 1}, {2, 3}}},
        {{{10, false, true}, {10, false, true}, {10, false, true}}, 25, {{0, 1}, {2}}},  // no space: cut
        {{{10}, {10, false, true}, {10, false, true}}, 25, {{0}, {1, 2}}},
        {{{10, false, true}, {10}, {10}}, 25, {{0, 1}, {2}}},  // glyphs of no word break anywhere
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CStringHTMLCache::breakIntoRows(cases[i].items, cases[i].width), cases[i].rows)
            << "case " << i;
}

TEST_F(CStringHTMLCacheTest, HeightByWidthSumsTheTallestGlyphOfEachRow) {
    CStringHTMLCache* cache = CStringHTMLCache::shareStringHTMLCache();
    // At width 1000 the six letters share one row, so this is the height of a single row at size
    // 12.
    const float one = cache->getStringHeightByWidth("abcdef", "Arial", 12, 1000);
    EXPECT_GT(one, 10);
    EXPECT_LT(one, 24);
    // Width 1 is too narrow for a glyph, but the first item of a row is placed regardless, which
    // gives six rows of one letter.
    EXPECT_FLOAT_EQ(cache->getStringHeightByWidth("abcdef", "Arial", 12, 1), 6 * one) << "one glyph per row";
    EXPECT_FLOAT_EQ(cache->getStringHeightByWidth("ab\ncd", "Arial", 12, 1000),
                    cache->getStringHeightByWidth("ab", "Arial", 12, 1000) * 2);
    // The size 40 letter sits in the same row as the "a" and decides the height of that row.
    EXPECT_GT(cache->getStringHeightByWidth("a<html><t>b<t/><s>40<s/><html/>", "Arial", 12, 1000), one);
}

}  // namespace
