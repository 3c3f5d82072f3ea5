// Images, textures, the texture cache and the drawing API without a GL
// context (null mode).
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "engine/gl/CharAtlas.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/Image.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/RenderTarget.h"
#include "engine/gl/ShaderSources.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/support/FileUtils.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace engine::gl;

namespace {

// PNG through libpng's own writer in any of its formats.
void writeTestPNG(const std::string& path, int w, int h, png_uint_32 format, const std::vector<uint8_t>& px) {
    // libpng's simplified API takes a zeroed png_image with its version set and refuses one
    // without it.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = format;
    // The zero row stride means tightly packed rows, so px must hold w * h pixels of the given
    // format. ASSERT returns only from this helper: the calling test is marked failed but runs on.
    ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr)) << img.message;
}

// Baseline JPEG of one colour through libjpeg.
void writeTestJPEG(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager is attached before jpeg_create_compress, which can already report through
    // it. The standard one ends the process on a fatal error, so no return codes are checked
    // below.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after them
    // because this call would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Every row of a one-colour picture is the same, so one buffer of w * 3 bytes is filled once
    // and written h times.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop after h
    // rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    // Finishing writes out the last buffered data through f, so the file may be closed only
    // afterwards.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// A file that can't be opened gives an empty vector rather than a failure, so callers that slice
// the result rely on the file having been written.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Shared fixture for the tests that use the engine's singletons. SetUp zeroes the draw call count
// and TearDown empties the batch, the texture cache and the autorelease pool, so exact counts such
// as count() == 0 or drawCallCount() == 3 don't depend on which test ran before.
class NullModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no expectation about null
        // mode is checked while a context is current.
        ASSERT_FALSE(hasContext());
        resetDrawCallCount();
    }
    void TearDown() override {
        // Queued quads keep their textures alive, so the batch is sent before the cache drops its
        // references and the pool lets go of autoreleased objects.
        flushBatch();
        TextureCache::purgeShared();
        AutoreleasePool::shared().drain();
    }
    gltest::TempDir dir_;
};

}  // namespace

TEST_F(NullModeTest, PicturesDecodeToPremultipliedRGBAWithTheirSizes) {
    const std::string rgba = dir_.path("rgba.png"), grey = dir_.path("grey.png"), rgb = dir_.path("rgb.png"),
                      jpg = dir_.path("photo.jpg");
    // 3 x 2: the first pixel half-transparent red.
    std::vector<uint8_t> px(3 * 2 * 4, 255);
    // The file stores straight alpha. Premultiplied, red becomes 255 * 128 / 255 = 128, which is
    // why the table expects {128, 0, 0, 128}.
    px[0] = 255, px[1] = 0, px[2] = 0, px[3] = 128;
    writeTestPNG(rgba, 3, 2, PNG_FORMAT_RGBA, px);
    // The buffers match the packed sizes: 5 * 7 = 35 bytes for grey, and 4 * 4 * 3 = 48 for RGB
    // below.
    writeTestPNG(grey, 5, 7, PNG_FORMAT_GRAY, std::vector<uint8_t>(35, 100));
    writeTestPNG(rgb, 4, 4, PNG_FORMAT_RGB, std::vector<uint8_t>(48, 10));
    writeTestJPEG(jpg, 33, 17, 200, 40, 40);

    // PNG is lossless, so its tolerance is 0; JPEG quantises even a flat colour, so each channel
    // may be off by 4.
    const struct {
        std::string path;
        int w, h;
        bool alpha;
        std::array<int, 4> first;
        int tolerance;
    } cases[] = {
        {rgba, 3, 2, true, {128, 0, 0, 128}, 0},
        {grey, 5, 7, false, {100, 100, 100, 255}, 0},
        {rgb, 4, 4, false, {10, 10, 10, 255}, 0},
        {jpg, 33, 17, false, {200, 40, 40, 255}, 4},
    };
    for (const auto& c : cases) {
        Image img;
        ASSERT_TRUE(img.initWithFile(c.path)) << c.path;
        EXPECT_EQ(img.width(), c.w);
        EXPECT_EQ(img.height(), c.h);
        EXPECT_EQ(img.hasAlpha(), c.alpha);
        // The first pixel's four bytes are enough here, because the pictures without alpha have
        // one colour throughout; they must still come out as RGBA with alpha 255.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(img.data()[i], c.first[i], c.tolerance) << c.path << " " << i;

        Texture2D* tex = Texture2D::createWithImage(img);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->getPixelsWide(), c.w);
        EXPECT_EQ(tex->getPixelsHigh(), c.h);
        // Odd pixel sizes give half points instead of being rounded: 3 x 2 pixels become 1.5 x 1
        // points.
        EXPECT_EQ(tex->getContentSize(), Size(c.w / 2.0f, c.h / 2.0f)) << "points at content scale 2";
        EXPECT_TRUE(tex->hasPremultipliedAlpha());
        // Name 0 is GL's "no texture": the object carries its sizes although nothing was uploaded.
        EXPECT_EQ(tex->getName(), 0u);
    }
}

// Every PNG kind decodes as libpng's simplified reader gives it, alpha
// premultiplied with rounding: 8-bit kinds, a palette with transparency,
// and 16-bit samples.
TEST_F(NullModeTest, EveryPNGKindDecodesAsTheSimplifiedReaderGivesIt) {
    constexpr int w = 23, h = 9;
    // Repeatable test bytes that wrap at 256. The i / 7 term shifts the pattern every seven
    // samples, so a swapped channel or a misplaced row is unlikely to match by chance: with step
    // 13, sample 7 is 91 + 1 = 92.
    auto samples = [](size_t n, int step) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * static_cast<size_t>(step) + i / 7);
        return v;
    };
    std::vector<uint16_t> wide(static_cast<size_t>(w) * h * 4);
    // The product wraps at 65536, first at i = 68, where 66436 becomes 900, so the samples cover
    // high and low values in both bytes.
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint16_t>(i * 977);
    // A palette of 16 colours of varied alpha, each pixel one of them.
    const std::vector<uint8_t> rgba = samples(w * h * 4, 13), rgb = samples(w * h * 3, 29), grey = samples(w * h, 11),
                               greyAlpha = samples(w * h * 2, 17), colours = samples(16 * 4, 37);
    std::vector<uint8_t> indexes(static_cast<size_t>(w) * h);
    // 5 and 16 share no factor, so the indexes run 0, 5, 10, 15, 4 and so on through all 16
    // palette entries before repeating.
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>((i * 5) % 16);

    const struct {
        const char* name;
        png_uint_32 format;
        const void* pixels;
        const void* colourmap;
        int colours;
    } cases[] = {
        {"rgba", PNG_FORMAT_RGBA, rgba.data(), nullptr, 0},
        {"rgb", PNG_FORMAT_RGB, rgb.data(), nullptr, 0},
        {"grey", PNG_FORMAT_GRAY, grey.data(), nullptr, 0},
        {"grey-alpha", PNG_FORMAT_GA, greyAlpha.data(), nullptr, 0},
        {"palette", PNG_FORMAT_RGBA_COLORMAP, indexes.data(), colours.data(), 16},
        {"16-bit", PNG_FORMAT_LINEAR_RGB_ALPHA, wide.data(), nullptr, 0},
    };
    // Each case is written by libpng, read back by libpng into RGBA as the reference, and then
    // loaded through Image for a byte by byte comparison.
    for (const auto& c : cases) {
        const std::string path = dir_.path(std::string(c.name) + ".png");
        png_image out{};
        out.version = PNG_IMAGE_VERSION;
        out.width = w;
        out.height = h;
        out.format = c.format;
        out.colormap_entries = static_cast<png_uint_32>(c.colours);
        // The zero after the path turns off conversion to 8 bits. With it on, the 16-bit case
        // would be stored as an 8-bit file and test nothing new.
        ASSERT_TRUE(png_image_write_to_file(&out, path.c_str(), 0, c.pixels, 0, c.colourmap)) << c.name;

        png_image in{};
        in.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&in, path.c_str())) << c.name;
        // The file's own format has to be looked at before the next line replaces it with RGBA,
        // which has the alpha flag in every case.
        const bool alpha = (in.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        in.format = PNG_FORMAT_RGBA;
        // PNG_IMAGE_SIZE follows the format just set, so it is taken after the change to RGBA: 23
        // * 9 * 4 = 828 bytes.
        std::vector<uint8_t> expected(PNG_IMAGE_SIZE(in));
        ASSERT_TRUE(png_image_finish_read(&in, nullptr, expected.data(), 0, nullptr)) << c.name;
        // Adding 127 before the division rounds to the nearest value: colour 99 at alpha 200 gives
        // (19800 + 127) / 255 = 78, where plain truncation would give 77. Alpha itself is left as
        // it is.
        for (size_t i = 0; i < expected.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                expected[i + k] = static_cast<uint8_t>((expected[i + k] * expected[i + 3] + 127) / 255);

        Image img;
        ASSERT_TRUE(img.initWithFile(path)) << c.name;
        EXPECT_EQ(img.width(), w);
        EXPECT_EQ(img.height(), h);
        EXPECT_EQ(img.hasAlpha(), alpha) << c.name;
        // Whole buffers are compared, so Image has to round exactly as the loop above does; a
        // difference of one in a single channel fails.
        EXPECT_EQ(img.pixels(), expected) << c.name;
    }
}

TEST_F(NullModeTest, BrokenPicturesGiveNoTextureAndALogLine) {
    const std::string good = dir_.path("good.png"), jpg = dir_.path("good.jpg");
    // 8 * 8 pixels of 4 bytes make the 256 here.
    writeTestPNG(good, 8, 8, PNG_FORMAT_RGBA, std::vector<uint8_t>(256, 7));
    writeTestJPEG(jpg, 16, 16, 1, 2, 3);
    const std::vector<uint8_t> png = readBytes(good), jpeg = readBytes(jpg);

    std::vector<uint8_t> corrupt = png;
    // The first 33 bytes are the PNG signature and the IHDR chunk, and the last 12 are the IEND
    // chunk. Both stay intact, so the picture still announces a valid size and the damage is met
    // only further in.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;  // damaged image data
    const std::string wide = dir_.path("wide.png");
    // A well-formed PNG one pixel wider than the limit: it has to be refused for its size alone.
    writeTestPNG(wide, Image::kMaxSide + 1, 1, PNG_FORMAT_GRAY, std::vector<uint8_t>(Image::kMaxSide + 1, 0));
    // The cases fail at different depths: no bytes at all, no known signature, a signature with
    // nothing behind it, files cut short, damaged contents, and a picture that is too wide.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.png", {}},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}},
        {"cut.png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"corrupt.png", corrupt},
        {"wide.png", readBytes(wide)},
        {"signature.png", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30)},
        {"soi.jpg", {0xff, 0xd8, 0xff}},
    };
    for (const auto& c : cases) {
        const std::string path = dir_.path(c.name);
        writeBytes(path, c.bytes);
        // A new capture for each case keeps a line logged for an earlier picture from satisfying
        // this one's check.
        testing_support::LogCapture log;
        Image img;
        EXPECT_FALSE(img.initWithFile(path)) << c.name;
        EXPECT_TRUE(img.empty());
        // The cache is asked for the same path, so a failed load has to come back as null there
        // too, without leaving an entry behind; the count at the end of the test checks that for
        // all the cases together.
        EXPECT_EQ(TextureCache::shared().addImage(path), nullptr) << c.name;
        EXPECT_TRUE(log.contains(path)) << c.name << ": " << log.all();
    }
    testing_support::LogCapture log;
    EXPECT_EQ(TextureCache::shared().addImage(dir_.path("missing.png")), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_EQ(TextureCache::shared().count(), 0u);
}

TEST_F(NullModeTest, PNGEncodingRoundTrips) {
    std::vector<uint8_t> px(4 * 3 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    // Loading premultiplies the colours. With alpha 255 that changes nothing, so the bytes read
    // back can equal the ones written.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    const std::string path = dir_.path("out.png");
    ASSERT_TRUE(writePNG(path, px.data(), 4, 3));
    Image img;
    ASSERT_TRUE(img.initWithFile(path));
    EXPECT_EQ(img.pixels(), px);
    // The folder doesn't exist and isn't created: writePNG reports that by returning false.
    EXPECT_FALSE(writePNG(dir_.path("no/such/folder/x.png"), px.data(), 4, 3));
}

// A kept texture outlives the purges of unused ones, not the removals.
TEST_F(NullModeTest, KeptTexturesOutlivePurgesOnly) {
    const std::string a = dir_.path("a.png"), b = dir_.path("b.png");
    writeTestPNG(a, 2, 2, PNG_FORMAT_RGBA, std::vector<uint8_t>(16, 9));
    writeTestPNG(b, 2, 2, PNG_FORMAT_RGBA, std::vector<uint8_t>(16, 3));
    TextureCache& cache = TextureCache::shared();
    Texture2D* ta = cache.addImage(a);
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(cache.addImage(b), nullptr);
    // The mark is set on a only. Neither texture is held outside the cache, so the purge below
    // would otherwise take both.
    cache.keepThroughPurges(ta);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(a), ta);
    EXPECT_EQ(cache.textureForKey(b), nullptr);
    // Removal by key ignores the mark, unlike removeUnusedTextures.
    cache.removeTextureForKey(a);
    EXPECT_EQ(cache.count(), 0u);
    // Loaded again, it is not kept unless asked anew.
    ASSERT_NE(cache.addImage(a), nullptr);
    // The mark went away with the removed texture, so the newly loaded one is purged like any
    // other.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
    cache.keepThroughPurges(cache.addImage(a));
    // Clearing the whole cache overrides a fresh mark too.
    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(NullModeTest, TextureCacheKeepsOneTexturePerPath) {
    const std::string a = dir_.path("a.png"), b = dir_.path("b.jpg");
    writeTestPNG(a, 10, 6, PNG_FORMAT_RGBA, std::vector<uint8_t>(240, 9));
    writeTestJPEG(b, 20, 8, 0, 0, 0);
    TextureCache& cache = TextureCache::shared();

    Texture2D* ta = cache.addImage(a);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(cache.addImage(a), ta);
    EXPECT_EQ(cache.addImage(dir_.path("./a.png")), ta) << "the same file by another spelling";
    EXPECT_EQ(cache.textureForKey(a), ta);
    // The cache is the only owner: addImage hands out a pointer without a reference for the
    // caller. Code that keeps a texture beyond a purge or removal has to retain it.
    EXPECT_EQ(ta->retainCount(), 1u);
    EXPECT_EQ(ta->getContentSize(), Size(5, 3));
    Texture2D* tb = cache.addImage(b);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(cache.count(), 2u);

    // Unused ones go; one held elsewhere stays and is the same object.
    ta->retain();
    // With the extra retain, a has an owner besides the cache and stays; b has only the cache's
    // reference and goes.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(a), ta);
    EXPECT_EQ(cache.textureForKey(b), nullptr);
    EXPECT_EQ(cache.count(), 1u);
    // This gives back only the test's own reference. The cache still holds one, so a counts as
    // unused again and the next purge takes it.
    ta->release();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);

    // A relative name is found along the search paths: the same texture.
    FileUtils::shared().setSearchPaths({dir_.path("")});
    ta = cache.addImage("a.png");
    // The search paths are shared state, so they are reset before the full path is looked up; that
    // lookup then can't succeed through them.
    FileUtils::shared().reset();
    EXPECT_EQ(cache.addImage(a), ta);
    EXPECT_EQ(cache.count(), 1u);

    tb = cache.addImage(b);
    // Nothing else retains ta, so the pointer is not used again after its removal. One texture is
    // removed by object and the other by key to cover both ways.
    cache.removeTexture(ta);
    EXPECT_EQ(cache.textureForKey(a), nullptr);
    cache.removeTextureForKey(b);
    EXPECT_EQ(cache.count(), 0u);
    cache.addImage(a);
    cache.addImage(b);
    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(NullModeTest, DrawingCountsCallsAndBatchesWithoutGL) {
    auto* red = new Texture2D();
    auto* blue = new Texture2D();
    // Null data gives a texture with a size and no pixels, which is all the counting below needs.
    ASSERT_TRUE(red->initWithData(nullptr, 4, 4));
    ASSERT_TRUE(blue->initWithData(nullptr, 4, 4));
    const Quad q = makeQuad(Rect(0, 0, 8, 8));
    // Quads with the same texture, program and blending join one run, so these hundred cost a
    // single draw call once sent.
    for (int i = 0; i < 100; ++i) batchQuad(q, red, nullptr, kBlendPremultiplied, nullptr);
    EXPECT_EQ(pendingBatchQuads(), 100u);
    // Over the red quads: a run of its own, after them, still queued.
    batchQuad(q, blue, nullptr, kBlendPremultiplied, nullptr);
    // Queuing counts no call; the counter moves only when a run is sent.
    EXPECT_EQ(drawCallCount(), 0u);
    EXPECT_EQ(pendingBatchQuads(), 101u);
    // A line is drawn at once, so everything queued must go out first to keep the order: the red
    // run, the blue run and the line make 3 calls.
    drawLine(Point(0, 0), Point(1, 1), ccColor4F{1, 1, 1, 1}, nullptr);
    EXPECT_EQ(drawCallCount(), 3u) << "the pending blue quad went first";
    // drawQuad and drawDot bypass the queue and count one call each, taking the total from 3 to 5.
    drawQuad(q, red, nullptr, kBlendPremultiplied, nullptr);
    drawDot(Point(0, 0), 5, {0, 0, 0, 1}, nullptr);
    EXPECT_EQ(drawCallCount(), 5u);

    // The batch keeps its texture alive until it is sent.
    batchQuad(q, blue, nullptr, kBlendPremultiplied, nullptr);
    // This drops the test's own reference while the quad is still queued. The sixth call comes
    // from the flush, and blue is not touched after it.
    blue->release();
    flushBatch();
    EXPECT_EQ(drawCallCount(), 6u);
    red->release();
}

TEST_F(NullModeTest, ViewportScissorAndTargetsAreRecorded) {
    // This is the viewport that rt.end() has to bring back further down.
    setViewport({0, 0, 960, 640});
    setScissorRect({10, 20, 30, 40});
    setScissorEnabled(true);
    EXPECT_TRUE(scissorEnabled());
    // The rectangle and the on/off switch are separate state; both can be read back although no GL
    // call records them.
    EXPECT_EQ(scissorRect(), (PixelRect{10, 20, 30, 40}));
    setScissorEnabled(false);

    auto* tex = new Texture2D();
    ASSERT_TRUE(tex->initWithData(nullptr, 128, 64));
    {
        // The inner scope destroys the render target before the texture it draws into is released.
        RenderTarget rt;
        ASSERT_TRUE(rt.init(tex));
        // begin() sets the viewport to the texture's full size in pixels, 128 x 64, not its size
        // in points.
        rt.begin();
        EXPECT_EQ(viewport(), (PixelRect{0, 0, 128, 64}));
        rt.end();
    }
    EXPECT_EQ(viewport(), (PixelRect{0, 0, 960, 640}));
    tex->release();
    Screenshot shot;
    // There is no framebuffer to read, so the capture returns false.
    EXPECT_FALSE(captureFramebuffer(&shot));
}

TEST_F(NullModeTest, ProgramsExistWithoutCompiling) {
    GLProgram* p = GLProgram::createWithSources(kPositionTextureColorVert, kPositionTextureGreyFrag);
    ASSERT_NE(p, nullptr);
    // Without a context a program counts as linked while its GL name stays 0, so callers that test
    // isLinked() carry on as usual.
    EXPECT_TRUE(p->isLinked());
    EXPECT_EQ(p->getProgram(), 0u);
    // -1 is GL's location for a uniform that doesn't exist, and setting a uniform there is
    // silently ignored.
    EXPECT_EQ(p->getUniformLocation("u_MVPMatrix"), -1);
    // Neither call may fail on a program without a GL name; the second is also given no matrix.
    p->use();
    p->setUniformsForBuiltins(nullptr);
    for (const char* key : {kProgramPositionTextureColor, kProgramPositionTextureGrey, kProgramPositionColor})
        EXPECT_NE(ProgramCache::shared().programForKey(key), nullptr) << key;
    ProgramCache::shared().addProgram(p, "grey sprite");
    EXPECT_EQ(ProgramCache::shared().programForKey("grey sprite"), p);
    // TearDown doesn't empty the program cache, so the test drops the program it added itself.
    ProgramCache::purgeShared();

    // rfind with position 0 can match only at the very start, so this checks that the precision
    // line comes first.
    EXPECT_EQ(GLProgram::withFragmentPrecision("void main(){}").rfind("precision mediump float;", 0), 0u);
    // A source that declares its own precision comes back unchanged; a second line in front would
    // be redundant.
    const std::string declared = "precision highp float;\nvoid main(){}";
    EXPECT_EQ(GLProgram::withFragmentPrecision(declared), declared);
}

TEST(CharAtlasTest, CellsFollowCharacterCodesRowByRow) {
    // 11 cells of 18 x 31: '0' .. '9' then ':'.
    const CharAtlas strip{Size(198, 31), Size(18, 31), '0'};
    // 54 / 18 = 3 columns and 62 / 31 = 2 rows give cells for '0' to '5'. '5' is index 5, so
    // column 2 of row 1, at (36, 31); '6' would be the seventh cell. '/' comes just before '0' and
    // must not turn into a negative index.
    const CharAtlas grid{Size(54, 62), Size(18, 31), '0'};
    const struct {
        const CharAtlas* atlas;
        unsigned char c;
        bool found;
        Rect rect;
    } cases[] = {
        {&strip, '0', true, Rect(0, 0, 18, 31)},    {&strip, '9', true, Rect(162, 0, 18, 31)},
        {&strip, ':', true, Rect(180, 0, 18, 31)},  {&strip, ';', false, {}},
        {&strip, '/', false, {}},                   {&grid, '3', true, Rect(0, 31, 18, 31)},
        {&grid, '5', true, Rect(36, 31, 18, 31)},   {&grid, '6', false, {}},
    };
    for (const auto& c : cases) {
        Rect r;
        EXPECT_EQ(c.atlas->rectForChar(c.c, &r), c.found) << c.c;
        // The rectangle is compared only for a found character; the {} in the other rows is just
        // filler.
        if (c.found) {
            EXPECT_EQ(r, c.rect) << c.c;
        }
    }
    // "width / 10" cells of a ten-digit strip.
    const CharAtlas tenth{Size(250, 43), Size(25, 43), '0'};
    EXPECT_EQ(tenth.columns(), 10);
    // A cell without width must be turned down before the columns are worked out by division. The
    // null pointer shows that this path needs no place for a result.
    EXPECT_FALSE((CharAtlas{Size(10, 10), Size(0, 10), '0'}.rectForChar('0', nullptr)));
}
