/*
 * Checks the drawn placeholder pictures pixel by pixel, the motion files by playing one, and the
 * command line tool by its output. The fixture parses a short list, writes its files into a
 * temporary folder and makes that folder the search path, so a test can load them by path or by
 * name as the game would. Expected colours come from the same name-to-colour function that the
 * drawing is held to, which leaves position, size and transparency as the things really tested.
 * Two tests at the end need no fixture: one reads what the build drew, the other runs the tool.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/CoreFixture.h"
#include "engine/gl/Image.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/TextureCache.h"
#include "engine/support/FileUtils.h"
#include "framework/CCBinData.h"
#include "framework/CCMPlayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "tools/placeholder-art/PictureList.h"
#include "tools/placeholder-art/PlaceholderArt.h"

namespace {

using placeholder_art::parsePictureList;
using Rgb = std::array<int, 3>;

// Reads 4 bytes a pixel from rows of width * 4 bytes and drops the alpha. There is no range check,
// so x and y must lie inside the image.
Rgb pixel(const engine::gl::Image& image, int x, int y) {
    const uint8_t* p = image.data() + (static_cast<size_t>(y) * image.width() + x) * 4;
    return {p[0], p[1], p[2]};
}

// The divisor gives the frame's colour: with 2 each channel is halved and rounded down, so 201
// becomes 100.
Rgb colourOf(const std::string& name, int divisor = 1) {
    uint8_t rgb[3];
    placeholder_art::placeholderColour(name, rgb);
    return {rgb[0] / divisor, rgb[1] / divisor, rgb[2] / divisor};
}

::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << "," << got[1] << "," << got[2] << "), want (" << want[0] << ","
                   << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

class PlaceholderArtTest : public core_test::CoreTest {
protected:
    // The base class sets up first. The three entries cover the kinds most tests need: a PNG, a
    // JPEG by its "j", and a clip of 5 frames.
    void SetUp() override {
        CoreTest::SetUp();
        const auto list = parsePictureList("w_test 40 20\njbg_test 30 10\nclip_test 24 16 5\n");
        ASSERT_TRUE(list.errors.empty());
        std::vector<std::string> errors;
        ASSERT_TRUE(placeholder_art::writePlaceholders(list.entries, tmp.path(), &errors)) << errors.front();
        engine::FileUtils::shared().setSearchPaths({tmp.path()});
    }
    // The texture cache, the content scale and the search paths are shared by the whole process.
    // Without these resets a later test could get this folder's textures, a scale of 2 or a search
    // path to this folder.
    void TearDown() override {
        CoreTest::TearDown();
        engine::gl::TextureCache::purgeShared();
        engine::gl::setContentScale(1);
        engine::FileUtils::shared().reset();
    }
    testing_support::TempDir tmp;
};

TEST_F(PlaceholderArtTest, PicturesAtTwiceTheSizeWithFrameFillAndName) {
    engine::gl::Image png;
    ASSERT_TRUE(png.initWithFile(tmp.file("w_test@2x.png")));
    EXPECT_EQ(png.width(), 80);
    EXPECT_EQ(png.height(), 40);
    const Rgb fill = colourOf("w_test");
    // The tolerance of 1 allows for another way of rounding the halved colour.
    EXPECT_TRUE(near(pixel(png, 0, 0), colourOf("w_test", 2), 1));  // the frame
    EXPECT_TRUE(near(pixel(png, 79, 39), colourOf("w_test", 2), 1));
    EXPECT_TRUE(near(pixel(png, 4, 4), fill, 0));  // inside it
    // Names that differ in one letter must still be told apart by colour.
    EXPECT_NE(colourOf("w_test"), colourOf("w_tesu"));
    // The name: ink in the top-left third of each side only.
    int inked = 0;
    // The loops leave out the frame, which is one pixel wide here: 40 / 24 is 1. The corner is
    // then x below 26 and y below 13, and a pixel anywhere else that is not exactly the fill
    // fails.
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 79; ++x) {
            const bool ink = !near(pixel(png, x, y), fill, 0);
            if (x < 80 / 3 && y < 40 / 3) {
                inked += ink;
            } else {
                EXPECT_FALSE(ink) << x << "," << y;
            }
        }
    EXPECT_GT(inked, 10);

    // A name starting with "j" is a JPEG under ".jpg".
    EXPECT_FALSE(engine::FileUtils::shared().isFileExist(tmp.file("jbg_test@2x.png")));
    // The format is detected from the bytes, since a PNG saved under ".jpg" would pass a check of
    // the name alone.
    std::ifstream in(tmp.file("jbg_test@2x.jpg"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(engine::gl::Image::detectFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              engine::gl::Image::Format::JPEG);
    engine::gl::Image jpg;
    ASSERT_TRUE(jpg.initWithFile(tmp.file("jbg_test@2x.jpg")));
    EXPECT_EQ(jpg.width(), 60);
    EXPECT_EQ(jpg.height(), 20);
    // JPEG is lossy, so the fill is compared with a tolerance of 12 where the PNG allows none.
    EXPECT_TRUE(near(pixel(jpg, 4, 4), colourOf("jbg_test"), 12));
    // Only clips get a motion file.
    EXPECT_FALSE(engine::FileUtils::shared().isFileExist(tmp.file("w_test@2x.anu")));
}

TEST(PlaceholderNameTest, SmallInTheCornerANineSliceKeepsAndLeftOutWhereThatIsTooSmall) {
    struct Case {
        const char* name;
        int width, height;  // pixels
        bool named;
    };
    const Case cases[] = {
        {"3006", 80, 80, true},         // a row frame stretched to whole rows
        {"1006", 720, 480, true},       // a popup panel: at most 14 pixels high all the same
        {"20305", 160, 64, true},       // a caption button
        {"a_very_long_name_1", 60, 60, false},
        {"1335", 16, 16, false},        // a petal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const placeholder_art::Picture p = placeholder_art::drawPlaceholder(c.name, c.width, c.height);
        const Rgb fill = colourOf(c.name);
        // Must agree with the frame the drawing makes, or frame pixels would count as ink. It is a
        // 24th of the shorter side, at least 1: 80 x 80 gives 3, 720 x 480 gives 20, and 16 x 16
        // gives 1 where the division gives 0.
        const int border = std::max(1, std::min(c.width, c.height) / 24);
        // top and bottom start beyond the opposite edges, so the first inked pixel sets both. They
        // mean nothing while inked is 0, hence the check before they are used.
        int inked = 0, top = c.height, bottom = -1;
        for (int y = border; y < c.height - border; ++y)
            for (int x = border; x < c.width - border; ++x) {
                const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * c.width + x) * 4];
                if (near({px[0], px[1], px[2]}, fill, 0)) continue;
                ++inked;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // Inside the corner a cut by thirds leaves as it is.
                EXPECT_LT(x, c.width / 3) << x << "," << y;
                EXPECT_LT(y, c.height / 3) << x << "," << y;
            }
        EXPECT_EQ(inked > 0, c.named);
        if (inked) {
            // Both rows count: ink from row 20 to row 33 is 14 high.
            EXPECT_LE(bottom - top + 1, 14);
        }
    }
}

TEST_F(PlaceholderArtTest, ADigitStripHoldsTheTenGlyphsInTenthsOfItsWidth) {
    // The word "digits" stands where a clip has its frame count, and the entry must not be taken
    // for a clip.
    const auto list = parsePictureList("digits_test 60 12 digits\n");
    ASSERT_TRUE(list.errors.empty());
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_TRUE(list.entries[0].digits);
    EXPECT_FALSE(list.entries[0].isClip());
    std::vector<std::string> errors;
    ASSERT_TRUE(placeholder_art::writePlaceholders(list.entries, tmp.path(), &errors));
    engine::gl::Image png;
    ASSERT_TRUE(png.initWithFile(tmp.file("digits_test@2x.png")));
    ASSERT_EQ(png.width(), 120);
    ASSERT_EQ(png.height(), 24);
    // The row length of 120 is written out, which holds only because the width was asserted above.
    auto alpha = [&](int x, int y) { return png.data()[(static_cast<size_t>(y) * 120 + x) * 4 + 3]; };
    std::array<int, 10> ink{};
    // Each cell is 120 / 10 = 12 pixels wide, so the "8" is looked for in columns 96 to 107. Only
    // pixels more than half opaque count, which leaves out the faint edges of a glyph.
    for (int d = 0; d < 10; ++d)
        for (int y = 0; y < 24; ++y)
            for (int x = d * 12; x < (d + 1) * 12; ++x) ink[d] += alpha(x, y) > 128;
    for (int d = 0; d < 10; ++d) EXPECT_GT(ink[d], 4) << d;  // a glyph in every cell
    EXPECT_LT(ink[1], ink[8]);                                // and they differ: "1" is thinner than "8"
    EXPECT_EQ(alpha(0, 0), 0);                                // on a clear ground
    EXPECT_EQ(alpha(119, 23), 0);
    // The same name with another kind of line is a conflict.
    EXPECT_EQ(parsePictureList("d 10 2 digits\nd 10 2\n").warnings.size(), 1u);
    // An unknown word is an error, not a line read without it.
    EXPECT_EQ(parsePictureList("d 10 2 digit\n").errors.size(), 1u);
}

// Notes each frame the player reports and stops the player at its first end, so that a test can
// compare the whole run with one list.
struct EndRecorder : CCMPlayerDelegate {
    int ends = 0;
    std::vector<int> shown;
    void notifyCCMPlayerAnimationChange(CCMPlayer*, int frame, int) override { shown.push_back(frame); }
    void notifyCCMPlayerEndAnimation(CCMPlayer* p, int) override {
        ++ends;
        p->stopAnimation();
    }
};

TEST_F(PlaceholderArtTest, AClipPlaysItsFramesOverThePictureAndReportsItsEnd) {
    // The files hold twice the size in pixels. At scale 2 the 48 x 32 pixel picture measures 24 x
    // 16 points, which the size checks below rely on.
    engine::gl::setContentScale(2);
    CCBinData* data = CCBinData::getCCBinDataByFileName(FIT_STR("clip_test", "anu"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getAnimationCount(), 1);
    EXPECT_EQ(data->getClipCount(), 1);
    EndRecorder recorder;
    engine::Scene* scene = runScene();
    CCMPlayer* player =
        CCMPlayer::CCMPlayerWithConfigure(data, {FIT_STR("clip_test", "png")}, &recorder, true);
    ASSERT_NE(player, nullptr);
    scene->addChild(player);
    player->setLoopOffset(-1);
    player->setAnimation(0);
    player->startAnimation();
    EXPECT_EQ(player->getFrameCount(), 5);
    ASSERT_NE(player->getTexture(), nullptr);
    EXPECT_EQ(player->getTexture()->getContentSize(), engine::Size(24, 16));
    EXPECT_EQ(player->getTextureRect(), engine::Rect(0, 0, 24, 16));  // the whole picture
    // Taken at the first frame, before the clip runs, to be compared with an odd frame at the end.
    const float centred = player->getAnchorPoint().y;
    // Each pass advances the director by the player's own update time. The limit of 40 passes
    // makes a clip that never ends fail the test instead of hanging it.
    for (int i = 0; i < 40 && recorder.ends == 0; ++i) director()->mainLoop(player->getUpdateElapsed());
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(recorder.shown, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(player->getFrame(), 4);
    EXPECT_FLOAT_EQ(centred, 0.5f);
    player->setFrame(1);
    EXPECT_NE(player->getAnchorPoint().y, centred);  // odd frames sit a little apart from even ones
}

TEST(PlaceholderArtToolTest, TheBuildDrewEveryListedPicture) {
    std::ifstream in(TEST_SOURCE_DIR "/resources/pictures.txt");
    std::ostringstream text;
    text << in.rdbuf();
    for (const auto& e : parsePictureList(text.str()).entries) {
        SCOPED_TRACE(e.name);
        engine::gl::Image image;
        // Folder and name are joined without a separator, so PLACEHOLDER_ART_DIR has to end with
        // one.
        ASSERT_TRUE(image.initWithFile(PLACEHOLDER_ART_DIR + placeholder_art::pictureFileName(e.name)));
        EXPECT_EQ(image.width(), 2 * e.width);
        EXPECT_EQ(image.height(), 2 * e.height);
        if (e.isClip()) {
            CCBinData* data = CCBinData::getCCBinDataByFileName(PLACEHOLDER_ART_DIR +
                                                                placeholder_art::motionFileName(e.name));
            ASSERT_NE(data, nullptr);
            // Steps count from 0: a clip of 5 frames has 4 as its last step.
            EXPECT_EQ(data->getLastStep(0) + 1, e.frames);
            data->release();
        }
    }
}

TEST(PlaceholderArtToolTest, AMalformedLineFailsTheRunAndAConflictWarns) {
    testing_support::TempDir tmp;
    const std::string list = tmp.write("list.txt", "a 4 4\na 5 5\nb four 4\n");
    // The tool's error stream is joined to its output inside the braces, so that run.out holds the
    // messages.
    const auto run = testing_support::runCommand("{ " + std::string(PLACEHOLDER_ART_TOOL) + " " + list + " " +
                                                 tmp.file("out") + " 2>&1; }");
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.out.find("list.txt:2: warning: a is listed again"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("list.txt:3: the size must be whole points"), std::string::npos) << run.out;
    // A bad line fails the run but does not keep the good entries from being written.
    EXPECT_TRUE(engine::FileUtils::shared().isFileExist(tmp.file("out/a@2x.png")));
}

}  // namespace

// The third kind of picture besides plain ones and digit strips: the word "ring" takes the place
// of the frame count.
TEST_F(PlaceholderArtTest, ARingIsAFrameClearInside) {
    const auto list = parsePictureList("ring_test 30 20 ring\n");
    ASSERT_TRUE(list.errors.empty());
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_TRUE(list.entries[0].ring);
    std::vector<std::string> errors;
    ASSERT_TRUE(placeholder_art::writePlaceholders(list.entries, tmp.path(), &errors));
    engine::gl::Image png;
    ASSERT_TRUE(png.initWithFile(tmp.file("ring_test@2x.png")));
    ASSERT_EQ(png.width(), 60);
    ASSERT_EQ(png.height(), 40);
    auto alpha = [&](int x, int y) { return png.data()[(static_cast<size_t>(y) * 60 + x) * 4 + 3]; };
    // Two opposite corners and the middle of each side. The side points lie one pixel in from the
    // edge, so the frame must be at least 2 pixels thick there.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {59, 39}, {30, 1}, {1, 20}, {58, 20}, {30, 38}})
        EXPECT_EQ(alpha(x, y), 255) << x << "," << y;  // the frame all round
    EXPECT_EQ(alpha(30, 20), 0);                        // what it marks shows through
    EXPECT_EQ(alpha(10, 10), 0);
    // The sizes agree, so the warning can only come from the differing kind.
    EXPECT_EQ(parsePictureList("r 10 2 ring\nr 10 2\n").warnings.size(), 1u);
}
