/*
 * Checks the small helper functions the game UI is built on, from escaping text and naming picture
 * files to making sprites. Most tests run a table of inputs against expected results. Those that
 * touch a shared object (the HTML cache, the colour table, the random generator) put it into a
 * known state first. The sprite tests run on KitTest, write small pictures and sheets into its
 * folder, point FileUtils at them and then ask the helpers for sprites by name.
 */
#include <gtest/gtest.h>

#include "KitTest.h"
#include "engine/base/Random.h"
#include "engine/label/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "CCKit/CStringHTMLCache.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/RichText.h"
#include "game/data/ColorData.h"

using namespace engine;

namespace kit_test {
namespace {

TEST(RichTextEscaped, APlayersTextShowsAsTypedInAnyPlaceOfTheMarkup) {
    // Each name would be read as something else if it went into markup unescaped: tags that end a
    // segment early, a picture flag, a size, entities. The last one has multi-byte UTF-8, which
    // must pass through whole.
    const std::string names[] = {
        "<html><t>Big<t/><s>40<s/><c>255,0,0<c/><html/>",
        "a<html/>b<t/><F>1<F/>",
        "<t/><s>40<s/>",
        "&lt;&amp;&",
        "plain \xE5\x90\x8D",
    };
    CStringHTMLCache* cache = CStringHTMLCache::shareStringHTMLCache();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string text = richTextEscaped(name);
        // In a plain run, and in a coloured segment after another one.
        const std::string markups[] = {
            text + "\nLv",
            "<html><t>x<t/><c>9,9,9<c/><html/> <html><t>" + text + "<t/><c>1,2,3<c/><html/>",
        };
        // expected[m] belongs to markups[m]. In the second one the space between the two html
        // segments is a plain run of its own, hence "x " before the name.
        const std::string expected[] = {name + "\nLv", "x " + name};
        for (int m = 0; m < 2; ++m) {
            const std::vector<CStringHTML> records = cache->creatLabelExtHTML(markups[m], 12);
            std::string shown;
            for (const CStringHTML& r : records) {
                shown += r.text;
                EXPECT_FALSE(r.picture);
                // The names carry <s>40<s/> and <F>1<F/>. A size other than 0 or a picture record
                // would mean a tag inside the name had been obeyed.
                EXPECT_EQ(r.fontSize, 0);
            }
            EXPECT_EQ(shown, expected[m]);
            // 1 comes from the 1,2,3 of the outer segment. A red of 255 would come from the colour
            // typed inside the first name, and 9 from the segment before.
            if (m == 1 && !records.empty()) {
                EXPECT_EQ(records.back().red, 1) << "the segment's own colour";
            }
        }
    }
    CStringHTMLCache::purgeStringHTMLCache();
}

TEST(FitStr, MakesTwoXNamesAndJpgForJNames) {
    struct Case {
        const char* name;
        const char* ext;
        std::string expected;
    };
    // Declared before the table because the last case keeps a pointer into it.
    const std::string longName(200, '7');
    // A name that begins with j gets jpg whatever extension is passed, even null, while other
    // names keep theirs. A null name gives an empty string.
    const Case cases[] = {
        {"1001", "png", "1001@2x.png"},
        {"jbg", "png", "jbg@2x.jpg"},
        {"j", nullptr, "j@2x.jpg"},
        {"gold_2", "jpg", "gold_2@2x.jpg"},
        {nullptr, "png", ""},
        // No fixed buffer: long names come back whole.
        {longName.c_str(), "png", longName + "@2x.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(FIT_STR(c.name, c.ext), c.expected) << (c.name ? c.name : "null");
    // Each result is its own string.
    const std::string a = FIT_STR("1", "png");
    const std::string b = FIT_STR("2", "png");
    EXPECT_EQ(a, "1@2x.png");
    EXPECT_EQ(b, "2@2x.png");
}

TEST(GetValueMaxUnit, UnitsByTypeAndSize) {
    struct Case {
        int value, type;
        std::string expected;
    };
    // Type 1 shortens from 10000 up, type 2 from 100000, types 3 and 5 from 1000000. The value is
    // divided by 10000 and the rest dropped, so 234567 gives 23. Type 5 moves to the larger unit
    // too: 250000000 / 100000000 = 2.5, while 99999999 still reads 9999 of the smaller one. The
    // negative value and the type 4 value come back as plain digits.
    const Case cases[] = {
        {9999, 1, "9999"},
        {10000, 1, "1UNIT_ALL"},
        {234567, 1, "23UNIT_ALL"},
        {99999, 2, "99999"},
        {100000, 2, "10UNIT_ALL"},
        {999999, 3, "999999"},
        {1000000, 3, "100UNIT_ALL"},
        {5000000, 5, "500UNIT_ALL"},
        {999999, 5, "999999"},
        {99999999, 5, "9999UNIT_ALL"},
        {250000000, 5, "2.5UNIT_HUNDRED_MILLION"},
        {-20000, 1, "-20000"},
        {123456789, 4, "123456789"},
    };
    for (const Case& c : cases) EXPECT_EQ(getValueMaxUnit(c.value, c.type), c.expected) << c.value << "/" << c.type;
}

TEST(GetCCC3ByColorId, SplitsRrGgBbAndIsWhiteWithoutRecord) {
    ColorData* data = ColorData::forceInstance();
    data->colors.push_back({3, 0x12A4FF, 0});
    // The top byte is set to show that it is ignored: 0xFF010203 must still split into 1, 2, 3.
    data->colors.push_back({4, static_cast<int32_t>(0xFF000000u | 0x010203), 0});
    struct Case {
        unsigned char id;
        ccColor3B expected;
    };
    // Id 9 has no record in the table, which gives white.
    for (const Case& c : {Case{3, {0x12, 0xA4, 0xFF}}, Case{4, {1, 2, 3}}, Case{9, {255, 255, 255}}})
        EXPECT_EQ(getCCC3ByColorId(c.id), c.expected) << int(c.id);
    ColorData::freeInstance();
}

TEST(Random, StaysInRangeWithoutOverflow) {
    Random::shared().seed(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(random(3, 3), 3);
    for (int i = 0; i < 2000; ++i) {
        const int v = random(-5, 5);
        EXPECT_GE(v, -5);
        EXPECT_LE(v, 5);
    }
    // The whole int range: (b - a + 1) does not fit in 32 bits.
    Random::shared().seed(9);
    // Reads the raw draw for this seed. Seeding again with 9 makes random() below use the same
    // draw, so its result can be worked out exactly.
    const long r0 = Random::shared().next();
    Random::shared().seed(9);
    // The range holds 2^32 values and a draw is scaled by 2^31, so each step of the draw moves the
    // result by 2. The sum is done in 64 bits before the cast back to int.
    EXPECT_EQ(random(INT32_MIN, INT32_MAX), static_cast<int>(INT32_MIN + 2LL * r0));
    Random::shared().seed(7);
    const long r = Random::shared().next();
    Random::shared().seed(7);
    // The draw is scaled instead of taken modulo 100: a draw of 2^30 gives 2^30 * 100 / 2^31 = 50.
    EXPECT_EQ(random(0, 99), static_cast<int>(r * 100 / 2147483648LL));
}

// Only A to Z change, so the Ü stays upper case.
TEST(StrToLower, AsciiLettersOnly) { EXPECT_EQ(strToLower("AbC-Ü9z"), "abc-Ü9z"); }

class SpriteHelpersTest : public KitTest {};

TEST_F(SpriteHelpersTest, PicturesFromTheWritableFolderFirstAndNoFolderParts) {
    // The two copies of a differ in width, so the width of the sprite tells which folder it came
    // from. Two picture pixels make one point: 16 pixels give 8, 8 pixels give 4.
    writePicture("res/a@2x.png", 8, 8, {255, 0, 0, 255});
    writePicture("data/a@2x.png", 16, 16, {0, 255, 0, 255});
    writePicture("res/b@2x.png", 8, 8, {255, 0, 0, 255});
    FileUtils::shared().setSearchPaths({dir_.file("res/")});
    FileUtils::shared().setWritablePath(dir_.file("data/"));
    struct Case {
        const char* name;
        float expectedWidth;  // 0: no sprite
    };
    const Case cases[] = {
        {"a@2x.png", 8},  // the downloaded copy
        {"b@2x.png", 4},  // packaged
        {"missing@2x.png", 0},
        {"../res/b@2x.png", 0},
        {"sub/b@2x.png", 0},
        {"sub\\b@2x.png", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        Sprite* s = getCCSprite(c.name, nullptr);
        if (c.expectedWidth == 0) {
            EXPECT_EQ(s, nullptr);
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_FLOAT_EQ(s->getContentSize().width, c.expectedWidth);
        }
    }
}

TEST_F(SpriteHelpersTest, DownloadedSheetTextureNameMustStayInsideTheFolders) {
    writePicture("data/sheet.png", 8, 8, {255, 0, 0, 255});
    FileUtils::shared().setWritablePath(dir_.file("data/"));
    const char* frames =
        "<dict><key>frames</key><dict><key>f1</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string>"
        "<key>rotated</key><false/></dict></dict>";
    // Writes a sheet that has the shared frame f1 and names tex as its texture. Only that name
    // differs between the three sheets made with it.
    auto sheet = [&](const std::string& file, const std::string& tex) {
        dir_.write("data/" + file, std::string("<?xml version=\"1.0\"?><plist version=\"1.0\">") + frames +
                                       "<key>metadata</key><dict><key>textureFileName</key><string>" + tex +
                                       "</string></dict></dict></plist>");
    };
    sheet("good.plist", "sheet.png");
    sheet("evil.plist", "../../etc/sheet.png");
    sheet("slash.plist", "/tmp/sheet.png");
    dir_.write("data/broken.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    EXPECT_NE(getCCSprite("f1", "good.plist"), nullptr);
    // f1 from good.plist would otherwise still be in the shared frame cache, and a bad sheet could
    // seem to load by finding it there.
    SpriteFrameCache::shared().removeSpriteFrames();
    // The last entry is the valid sheet again, reached through a folder part, and is refused for
    // its name alone.
    for (const char* bad : {"evil.plist", "slash.plist", "broken.plist", "../data/good.plist"})
        EXPECT_EQ(getCCSprite("f1", bad), nullptr) << bad;
}

TEST_F(SpriteHelpersTest, LabelAtlasStylesAndScaleSprite) {
    writePicture("401001100@2x.png", 360, 62, {255, 255, 255, 255});
    LabelAtlas* atlas = getLabelAtlas("123", 1);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getString(), "123");
    EXPECT_EQ(getLabelAtlas("1", 0), nullptr);  // picture missing
    EXPECT_EQ(getLabelAtlas("1", 3), nullptr);
    EXPECT_EQ(getLabelAtlas("1", -1), nullptr);
    // A null text still gives an atlas, with an empty string, so the result can be used without a
    // check.
    EXPECT_EQ(getLabelAtlas(nullptr, 1)->getString(), "");
    writePicture("bg@2x.png", 96, 64, {255, 255, 255, 255});
    Sprite* bg = getScaleCCSprite("bg@2x.png", "ignored");
    ASSERT_NE(bg, nullptr);
    // 96 x 64 pixels are 48 x 32 points, and 480 / 48 = 320 / 32 = 10 covers the whole frame.
    EXPECT_FLOAT_EQ(bg->getScaleX(), 10);
    EXPECT_FLOAT_EQ(bg->getScaleY(), 10);
    EXPECT_EQ(getScaleCCSprite("none@2x.png", nullptr), nullptr);
}

}  // namespace
}  // namespace kit_test
