/*
 * Loads sprite sheets, written as property lists, into the shared SpriteFrameCache and checks the
 * frames, textures and log messages that result. The helpers build sheet text from a frames part
 * and a metadata part, so a test can leave out or spoil either one. Sheets then go in through a
 * file in the fixture's folder or as a parsed dictionary, and frames come back by name. The frame
 * and texture caches are shared objects, so the exact counts expected here hold only if a test
 * starts with both empty.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/base/Dictionary.h"
#include "engine/core/Director.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/support/PropertyList.h"
#include "support/LogCapture.h"

using namespace engine;

namespace render_test {
namespace {

// Nothing is escaped here: the body must already be valid key and value pairs in XML.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// An empty texture name still writes the textureFileName key, which is a different case from a
// sheet with no metadata at all.
std::string metadata(const std::string& texture, int format = 2) {
    return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict>";
}

// Values in texture pixels; the content scale is 2.
const char* const kFrames =
    "<key>frames</key><dict>"
    "<key>new</key><dict><key>frame</key><string>{{2,4},{20,10}}</string>"
    "<key>offset</key><string>{ 2, -4 }</string><key>rotated</key><true/>"
    "<key>sourceSize</key><string>{30,20}</string></dict>"
    "<key>plain</key><dict><key>frame</key><string>{{0,0},{8,6}}</string></dict>"
    "<key>old</key><dict><key>x</key><integer>4</integer><key>y</key><integer>6</integer>"
    "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
    "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
    "<key>originalWidth</key><integer>-14</integer><key>originalHeight</key><integer>16</integer></dict>"
    "<key>short</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"
    "<key>words</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>"
    "<key>negative</key><dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>"
    "<key>nothing</key><dict><key>name</key><string>x</string></dict>"
    "<key>notadict</key><string>{{0,0},{4,4}}</string>"
    "</dict>";

class SpriteSheetTest : public RenderTest {
protected:
    SpriteFrameCache& cache() { return SpriteFrameCache::shared(); }
};

// Of the eight entries in kFrames three are usable: "new" and "old" spell their fields
// differently, and "plain" has only a rectangle.
TEST_F(SpriteSheetTest, EveryFrameFieldIsReadAndBrokenFramesAreSkipped) {
    writePicture("sheet@2x.png", 64, 64, Pixel{255, 255, 255, 255});
    dir_.write("sheet@2x.plist", plist(std::string(kFrames) + metadata("sheet@2x.png")));
    testing_support::LogCapture log;
    // Broken frames don't fail the load; they are logged and left out while the good ones go in.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheet@2x.plist"));
    EXPECT_EQ(cache().count(), 3u);
    // In turn: a size with one number, letters for numbers, a width of -4, no rectangle at all,
    // and a string where a dictionary belongs.
    for (const char* broken : {"short", "words", "negative", "nothing", "notadict"}) {
        EXPECT_EQ(cache().spriteFrameByName(broken), nullptr) << broken;
        EXPECT_TRUE(log.contains(std::string("frame ") + broken + " is broken")) << broken;
    }

    SpriteFrame* f = cache().spriteFrameByName("new");
    ASSERT_NE(f, nullptr);
    // Pixels are halved into points: {{2,4},{20,10}} becomes (1, 2, 10, 5), while getRectInPixels
    // keeps the sheet's numbers.
    EXPECT_EQ(f->getRect(), Rect(1, 2, 10, 5));
    EXPECT_EQ(f->getRectInPixels(), Rect(2, 4, 20, 10));
    EXPECT_EQ(f->getOffset(), Point(1, -2));
    EXPECT_EQ(f->getOriginalSize(), Size(15, 10));
    EXPECT_TRUE(f->isRotated());
    EXPECT_EQ(f->getTexture(), gl::TextureCache::shared().textureForKey("sheet@2x.png"));

    SpriteFrame* p = cache().spriteFrameByName("plain");
    ASSERT_NE(p, nullptr);
    // Without offset and sourceSize the frame counts as untrimmed: no offset, and its own 8 x 6
    // pixels, 4 x 3 points, as the original size.
    EXPECT_EQ(p->getOffset(), Point());
    EXPECT_EQ(p->getOriginalSize(), Size(4, 3));
    EXPECT_FALSE(p->isRotated());

    SpriteFrame* o = cache().spriteFrameByName("old");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getRect(), Rect(2, 3, 5, 6));
    EXPECT_EQ(o->getOffset(), Point(0.5f, -1));
    // The sheet gives originalWidth as -14; the sign is dropped before halving, hence 7.
    EXPECT_EQ(o->getOriginalSize(), Size(7, 8));
    EXPECT_FALSE(o->isRotated());

    Sprite* s = Sprite::createWithSpriteFrameName("new");
    ASSERT_NE(s, nullptr);
    // The sprite takes the untrimmed 30 x 20 pixels as its size, not the 20 x 10 of the frame's
    // rectangle.
    EXPECT_EQ(s->getContentSize(), Size(15, 10));
}

TEST_F(SpriteSheetTest, BrokenSheetsAndMissingTexturesAddNothing) {
    // The picture exists, so a case that names t.png fails for its own reason and not for a
    // missing texture.
    writePicture("t.png", 8, 8, Pixel{255, 255, 255, 255});
    const std::string frames = kFrames;
    struct Case {
        const char* what;
        std::string text;  // empty: no file
        const char* logged;
    };
    const Case cases[] = {
        {"missing sheet", "", "cannot read the sheet"},
        {"not a property list", "frames = {}", "cannot read the sheet"},
        {"cut short", plist(frames + metadata("t.png")).substr(0, 300), "cannot read the sheet"},
        {"no frames", plist(metadata("t.png")), "has no \"frames\""},
        {"missing texture", plist(frames + metadata("absent.png")), "cannot load the texture absent.png"},
        {"empty texture name", plist(frames + metadata("")), "unusable texture"},
        {"format 3", plist(frames + metadata("t.png", 3)), "format 3"},
        {"texture in a folder", plist(frames + metadata("sub/t.png")), "unusable texture"},
        {"texture above", plist(frames + metadata("..t.png")), "unusable texture"},
        {"backslash", plist(frames + metadata("..\\t.png")), "unusable texture"},
        {"absolute texture", plist(frames + metadata(dir_.file("t.png"))), "unusable texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case needs bad.plist to be absent, so it must stay first; each later case
        // overwrites the file.
        if (!c.text.empty()) dir_.write("bad.plist", c.text);
        testing_support::LogCapture log;
        EXPECT_FALSE(cache().addSpriteFramesWithFile("bad.plist"));
        // Most of these sheets carry the three good frames too, so a count of 0 shows that a
        // refused sheet isn't added in part.
        EXPECT_EQ(cache().count(), 0u);
        EXPECT_TRUE(log.contains(c.logged)) << log.all();
    }
    EXPECT_FALSE(cache().addSpriteFramesWithDictionary(nullptr, nullptr));
}

TEST_F(SpriteSheetTest, TextureIsTakenFromBesideTheSheet) {
    // A picture of the same name on the search path is not the sheet's.
    writePicture("t.png", 8, 8, Pixel{255, 255, 255, 255});
    // The two pictures differ in width, 8 against 16, so the width read below tells which one was
    // loaded.
    writePicture("sheets/t.png", 16, 4, Pixel{255, 255, 255, 255});
    dir_.write("sheets/s.plist", plist(std::string(kFrames) + metadata("t.png")));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(dir_.file("sheets/s.plist")));
    ASSERT_NE(cache().spriteFrameByName("plain"), nullptr);
    EXPECT_EQ(cache().spriteFrameByName("plain")->getTexture()->getPixelsWide(), 16);

    // Without metadata, the sheet's own name with ".png".
    cache().removeSpriteFrames();
    // The frames were removed first, so the "plain" found below can come only from this second
    // sheet, and its width of 32 only from bare.png.
    writePicture("sheets/bare.png", 32, 4, Pixel{255, 255, 255, 255});
    dir_.write("sheets/bare.plist", plist(kFrames));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(dir_.file("sheets/bare.plist")));
    EXPECT_EQ(cache().spriteFrameByName("plain")->getTexture()->getPixelsWide(), 32);
}

TEST_F(SpriteSheetTest, ParsedDictionaryWithATextureAndRemovingUnusedFrames) {
    gl::Texture2D* tex = gl::TextureCache::shared().addImage(writePicture("d.png", 32, 32, Pixel{0, 0, 0, 255}));
    const std::string text = plist(kFrames);
    Dictionary* sheet = PropertyList::dictionaryFromData(text.data(), text.size());
    ASSERT_NE(sheet, nullptr);
    // kFrames has no metadata, so the frames can get their texture only from the argument.
    ASSERT_TRUE(cache().addSpriteFramesWithDictionary(sheet, tex));
    EXPECT_EQ(cache().spriteFrameByName("old")->getTexture(), tex);

    // A frame in use survives the purge; the others go, and with them the
    // textures nobody holds.
    Renderer::install();
    Sprite* s = Sprite::createWithSpriteFrameName("plain");
    ASSERT_NE(s, nullptr);
    SpriteFrame* kept = cache().spriteFrameByName("new");
    // This reference is what keeps "new" in the cache through the purge.
    kept->retain();
    // No frame or sprite uses this picture, so only the texture cache refers to it.
    gl::TextureCache::shared().addImage(writePicture("loose.png", 2, 2, Pixel{0, 0, 0, 255}));
    AutoreleasePool::shared().drain();  // s goes: only "new" is held
    // The drain has to come before this, since the pool keeps s alive until then. The purge takes
    // the frames from three to one.
    Director::instance()->purgeCachedData();
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().spriteFrameByName("new"), kept);
    // loose.png is gone, while d.png stays because the kept frame still refers to it.
    EXPECT_EQ(gl::TextureCache::shared().count(), 1u);
    EXPECT_NE(gl::TextureCache::shared().textureForKey("d.png"), nullptr);
    kept->release();

    // The release above gave back only the test's own reference; the entry leaves the cache by
    // name.
    cache().removeSpriteFrameByName("new");
    EXPECT_EQ(cache().count(), 0u);
}

}  // namespace
}  // namespace render_test
