// Drawing on a real offscreen GLES2 context, checked by reading pixels back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GLTestSupport.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/Image.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/RenderTarget.h"
#include "engine/gl/ShaderSources.h"
#include "engine/gl/Text.h"
#include "engine/gl/Texture2D.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace engine::gl;
using gltest::GLContextTest;

namespace {

// An autoreleased texture of straight-alpha RGBA pixels, rows top-down.
Texture2D* makeTexture(const std::vector<uint8_t>& rgba, int w, int h, bool nearest = true) {
    Image img;
    EXPECT_TRUE(img.initWithRGBA(rgba.data(), w, h, false));
    Texture2D* tex = Texture2D::createWithImage(img);
    // Nearest sampling gives each pixel the colour of exactly one texel, which lets tests compare
    // with tolerance 0 right up to a texel's edge. Linear filtering would mix neighbouring texels
    // there.
    if (tex && nearest) tex->setAliasTexParameters();
    return tex;
}

// All four texels are equal, so the colour read back does not depend on where the quad samples the
// texture.
Texture2D* solidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return makeTexture({r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a}, 2, 2);
}

// A tolerance of 0 is for colours that are copied unchanged; blended or computed ones get 1 or 2
// for rounding in the driver.
void expectNear(const std::array<int, 4>& got, const std::array<int, 4>& want, int tolerance,
                const char* where) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << where << " channel " << i;
}

}  // namespace

TEST_F(GLContextTest, ContextIsRealGLES2) {
    EXPECT_TRUE(hasContext());
    EXPECT_FALSE(context_->renderer().empty());
    clear({1, 0, 0, 1});
    expectNear(pixel(0, 0), {255, 0, 0, 255}, 0, "cleared");
    // Releasing only makes the context not current; the object stays with the fixture, which
    // destroys it in its teardown.
    context_->release();
    EXPECT_FALSE(hasContext());
}

TEST_F(GLContextTest, TexturedQuadShowsTheTextureUpright) {
    // Top row red, green; bottom row blue, white.
    Texture2D* tex = makeTexture({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, 2, 2);
    ASSERT_NE(tex, nullptr);
    ASSERT_NE(tex->getName(), 0u);
    // A null program leaves the choice of shader to the draw call. Each of the 2 x 2 texels covers
    // 16 x 16 pixels of the quad.
    drawQuad(makeQuad(Rect(16, 16, 32, 32)), tex, nullptr, tex->defaultBlendFunc(), mvp());
    EXPECT_EQ(drawCallCount(), 1u);

    Screenshot shot;
    ASSERT_TRUE(captureFramebuffer(&shot));
    ASSERT_EQ(shot.width, gltest::kSurfaceSide);
    // Screenshot rows are top-down: y = 64 - 48 is the quad's top edge.
    const struct {
        int x, y;
        std::array<int, 4> rgba;
    } cases[] = {
        {16, 16, {255, 0, 0, 255}},     // top-left texel
        {47, 16, {0, 255, 0, 255}},     // top-right
        {16, 47, {0, 0, 255, 255}},     // bottom-left
        {47, 47, {255, 255, 255, 255}}, // bottom-right
        {15, 16, {0, 0, 0, 0}},         // just outside
        {48, 47, {0, 0, 0, 0}},
    };
    // The points are the outermost pixels of the quad and their neighbours outside, so a shift by
    // one pixel or a flipped picture fails. For example (16, 47) counted from the top is GL row
    // 16, the quad's lowest, and must show the bottom-left blue texel.
    for (const auto& c : cases) {
        const uint8_t* p = shot.at(c.x, c.y);
        expectNear({p[0], p[1], p[2], p[3]}, c.rgba, 0, "texel");
    }
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, HalfTransparentTextureBlendsPremultiplied) {
    clear({0, 0, 1, 1});
    // Straight (255, 0, 0, 128) is stored as (128, 0, 0, 128).
    Texture2D* tex = solidTexture(255, 0, 0, 128);
    ASSERT_TRUE(tex->hasPremultipliedAlpha());
    EXPECT_EQ(tex->defaultBlendFunc(), kBlendPremultiplied);
    // The source factor is 1, as the red was already multiplied by its alpha when stored.
    // Multiplying again would give a red of about 64 instead of 128. The quad ends at x = 32,
    // which leaves the pixel at x = 40 as cleared.
    drawQuad(makeQuad(Rect(0, 0, 32, 64)), tex, nullptr, kBlendPremultiplied, mvp());
    // Half-red over blue: red 128, blue 255 * (1 - 128/255).
    expectNear(pixel(10, 10), {128, 0, 127, 255}, 1, "blended");
    expectNear(pixel(40, 10), {0, 0, 255, 255}, 0, "untouched");
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, VertexColourTintsTheTexture) {
    Texture2D* tex = solidTexture(255, 255, 255);
    // The shader multiplies texel and vertex colour, so over a white texture the vertex colour
    // itself comes out.
    drawQuad(makeQuad(Rect(0, 0, 64, 64), Rect(0, 0, 1, 1), {255, 128, 0, 255}), tex, nullptr, kBlendPremultiplied,
             mvp());
    expectNear(pixel(5, 5), {255, 128, 0, 255}, 1, "tinted");
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, BatchMergesQuadsOfOneTextureAndSplitsOnChange) {
    Texture2D* red = solidTexture(255, 0, 0);
    Texture2D* green = solidTexture(0, 255, 0);
    const int n = 8;
    // Eight quads of 8 pixels stand side by side and fill the width of 64, each touching the next.
    auto quadAt = [](int i) { return makeQuad(Rect(static_cast<float>(i * 8), 0, 8, 8)); };

    // Queued quads reach GL only with a flush, and equal texture, program, blend function and
    // matrix let all eight share one call.
    for (int i = 0; i < n; ++i) batchQuad(quadAt(i), red, nullptr, kBlendPremultiplied, mvp());
    EXPECT_EQ(drawCallCount(), 0u) << "nothing is sent before the flush";
    flushBatch();
    EXPECT_EQ(drawCallCount(), 1u);
    for (int i = 0; i < n; ++i) expectNear(pixel(i * 8 + 4, 4), {255, 0, 0, 255}, 0, "batched quad");

    resetDrawCallCount();
    for (int i = 0; i < n; ++i)
        batchQuad(quadAt(i), i % 2 ? green : red, nullptr, kBlendPremultiplied, mvp());
    flushBatch();
    // A red quad cannot join the red run two places back, because it touches the green quad queued
    // between them. So the eight quads need eight calls.
    EXPECT_EQ(drawCallCount(), static_cast<unsigned>(n));
    expectNear(pixel(12, 4), {0, 255, 0, 255}, 0, "alternating");

    // Same texture, other blend function or matrix: a new call each.
    resetDrawCallCount();
    const auto shifted = gltest::ortho(32, 32);
    // Each quad differs from the one before in a single property: the second in its blend
    // function, the third in its matrix. Either one is enough to end a run.
    batchQuad(quadAt(0), red, nullptr, kBlendPremultiplied, mvp());
    batchQuad(quadAt(1), red, nullptr, kBlendAdditive, mvp());
    batchQuad(quadAt(2), red, nullptr, kBlendAdditive, shifted.data());
    flushBatch();
    EXPECT_EQ(drawCallCount(), 3u);
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, BatchJoinsAnEarlierRunOnlyPastNothingItCovers) {
    Texture2D* red = solidTexture(255, 0, 0);
    Texture2D* green = solidTexture(0, 255, 0);
    // Rows of a red and a green picture apart: one call per picture.
    for (int row = 0; row < 3; ++row) {
        const float y = static_cast<float>(row * 12);
        // Quads arrive as red, green, red, green, but the red ones (x 0..8) and the green ones (x
        // 20..28) never meet. A later red can therefore be moved ahead of the queued greens
        // without changing the picture, and six quads become two calls.
        batchQuad(makeQuad(Rect(0, y, 8, 8)), red, nullptr, kBlendPremultiplied, mvp());
        batchQuad(makeQuad(Rect(20, y, 8, 8)), green, nullptr, kBlendPremultiplied, mvp());
    }
    EXPECT_EQ(pendingBatchQuads(), 6u);
    flushBatch();
    EXPECT_EQ(drawCallCount(), 2u);
    for (int row = 0; row < 3; ++row) {
        expectNear(pixel(4, row * 12 + 4), {255, 0, 0, 255}, 0, "red of a row");
        expectNear(pixel(24, row * 12 + 4), {0, 255, 0, 255}, 0, "green of a row");
    }

    // Red over a green that covers an earlier red, or only touches its
    // edge: drawn after the green, in order.
    const struct {
        Rect later;
        const char* what;
    } cases[] = {{Rect(44, 4, 8, 8), "overlapping"}, {Rect(48, 0, 8, 8), "touching"}};
    for (const auto& c : cases) {
        resetDrawCallCount();
        // This red lies apart from the green, so only the later quad's position relative to the
        // green decides whether it may join this run.
        batchQuad(makeQuad(Rect(32, 40, 8, 8)), red, nullptr, kBlendPremultiplied, mvp());
        batchQuad(makeQuad(Rect(40, 0, 8, 8)), green, nullptr, kBlendPremultiplied, mvp());
        batchQuad(makeQuad(c.later), red, nullptr, kBlendPremultiplied, mvp());
        flushBatch();
        // Joining the first red would give two calls. An edge in common already counts as contact,
        // so the quad at x = 48, beside a green that ends at 48, gets a call of its own too.
        EXPECT_EQ(drawCallCount(), 3u) << c.what;
        // One pixel in from the corner, (45, 5) for the overlapping case, lies on the green as
        // well; it would read green if the red had been moved ahead.
        expectNear(pixel(static_cast<int>(c.later.origin.x) + 1, static_cast<int>(c.later.origin.y) + 1),
                   {255, 0, 0, 255}, 0, c.what);
    }
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, OtherDrawingFlushesTheBatchFirstSoOrderHolds) {
    Texture2D* red = solidTexture(255, 0, 0);
    batchQuad(makeQuad(Rect(0, 0, 32, 32)), red, nullptr, kBlendPremultiplied, mvp());
    // Drawn later, so on top, although the batch is still pending.
    drawSolidRect(Rect(0, 0, 16, 16), {0, 0, 1, 1}, mvp());
    // The direct draw sent the queued quad before its own, which leaves nothing pending.
    EXPECT_EQ(pendingBatchQuads(), 0u);
    expectNear(pixel(8, 8), {0, 0, 255, 255}, 0, "later rect on top");
    expectNear(pixel(24, 24), {255, 0, 0, 255}, 0, "batched quad");

    // Scissor changes flush too: the pending quad is not clipped.
    batchQuad(makeQuad(Rect(32, 32, 32, 32)), red, nullptr, kBlendPremultiplied, mvp());
    // A rectangle of one pixel at the origin would cut away the whole queued quad if that were
    // sent while the scissor is on.
    setScissorRect({0, 0, 1, 1});
    setScissorEnabled(true);
    setScissorEnabled(false);
    expectNear(pixel(60, 60), {255, 0, 0, 255}, 0, "drawn before the scissor");
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, ScissorCutsAtItsRectangle) {
    // Origin and size, so it covers x 10..29 and y 12..19. The points below lie on opposite inner
    // corners and one pixel beyond each side.
    setScissorRect({10, 12, 20, 8});
    setScissorEnabled(true);
    drawSolidRect(Rect(0, 0, 64, 64), {1, 1, 0, 1}, mvp());
    setScissorEnabled(false);
    EXPECT_FALSE(scissorEnabled());
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{10, 12, true}, {29, 19, true}, {9, 12, false}, {10, 11, false},
                 {30, 19, false}, {29, 20, false}, {0, 0, false}};
    for (const auto& c : cases) {
        // The surface was cleared to transparent black and the rectangle is opaque yellow, so red,
        // green and alpha change together and blue stays 0.
        const int v = c.inside ? 255 : 0;
        expectNear(pixel(c.x, c.y), {v, v, 0, v}, 0, c.inside ? "inside" : "outside");
    }
}

TEST_F(GLContextTest, GreyProgramGivesTheLuma) {
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 200, 120, 40, 255};
    // Four texels over 64 pixels make bands of 16, read below at their centres: x = 8, 24, 40 and
    // 56.
    Texture2D* tex = makeTexture(rgba, 4, 1);
    GLProgram* grey = ProgramCache::shared().programForKey(kProgramPositionTextureGrey);
    ASSERT_NE(grey, nullptr);
    // Tint and opacity do not reach the grey output.
    drawQuad(makeQuad(Rect(0, 0, 64, 16), Rect(0, 0, 1, 1), {10, 20, 30, 40}), tex, grey, kBlendPremultiplied,
             mvp());
    for (int i = 0; i < 4; ++i) {
        const uint8_t* c = &rgba[static_cast<size_t>(i) * 4];
        // For (200, 120, 40) this is 59.8 + 70.44 + 4.56 = 134.8, rounded to 135; pure green gives
        // 150 and pure blue 29.
        const int luma = static_cast<int>(std::lround(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]));
        expectNear(pixel(i * 16 + 8, 8), {luma, luma, luma, 255}, 2, "grey");
    }
    EXPECT_NEAR(pixel(8, 8)[0], 76, 2) << "pure red";

    // A sprite-made program from the standard vertex source does the same.
    GLProgram* own = GLProgram::createWithSources(kPositionTextureColorVert, kPositionTextureGreyFrag);
    ASSERT_NE(own, nullptr);
    // Wipes the first grey picture, which has the same 76 at this place and would hide a second
    // draw that does nothing.
    clear({0, 0, 0, 0});
    drawQuad(makeQuad(Rect(0, 0, 64, 16)), tex, own, kBlendPremultiplied, mvp());
    expectNear(pixel(8, 8), {76, 76, 76, 255}, 2, "own program");
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, BrokenShaderFailsWithALogLine) {
    testing_support::LogCapture log;
    auto* p = new GLProgram();
    // The source uses an undeclared name, yet this call succeeds: a shader that cannot compile is
    // reported by link(), which then leaves the program name at 0.
    ASSERT_TRUE(p->initWithVertexShaderSource(kPositionTextureColorVert, "void main() { gl_FragColor = oops; }"));
    EXPECT_FALSE(p->link());
    EXPECT_EQ(p->getProgram(), 0u);
    EXPECT_TRUE(log.contains("fragment shader"));
    // Made with new and not autoreleased, so the test gives up its own reference.
    p->release();
}

TEST_F(GLContextTest, FragmentShaderWithoutPrecisionCompiles) {
    // GLSL ES has no default precision for floats in fragment shaders. This source declares none,
    // so a strict compiler accepts it only when a precision is added ahead of it.
    GLProgram* p = GLProgram::createWithSources(kPositionColorVert,
                                                "varying vec4 v_fragmentColor;\n"
                                                "void main() { gl_FragColor = v_fragmentColor; }\n");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->getProgram(), 0u);
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, ProgramsAndTexturesMadeWithoutContextWorkOnceOneIsCurrent) {
    // Empties the cache so that the program requested below is first made while no context is
    // current.
    ProgramCache::purgeShared();
    Texture2D* before = solidTexture(0, 255, 0);
    const GLuint name = before->getName();
    EXPECT_NE(name, 0u);
    context_->release();
    ASSERT_FALSE(hasContext());
    // The name is reported as 0 while no context is current, although the texture still exists in
    // the released one. Callers must ask for it again and not keep an old value.
    EXPECT_EQ(before->getName(), 0u);
    GLProgram* program = ProgramCache::shared().programForKey(kProgramPositionTextureColor);
    // The cache hands out a program object even now; its GL program is built later, when a context
    // is current.
    EXPECT_EQ(program->getProgram(), 0u);
    // The same context again: its textures are still there.
    ASSERT_TRUE(context_->makeCurrent());
    EXPECT_NE(program->getProgram(), 0u);
    EXPECT_EQ(before->getName(), name);
    drawQuad(makeQuad(Rect(0, 0, 64, 64)), before, program, kBlendPremultiplied, mvp());
    expectNear(pixel(5, 5), {0, 255, 0, 255}, 0, "same context");

    // A second context: the cached programs rebuild, old names are not used.
    context_.reset();
    std::string error;
    context_ = OffscreenContext::create(gltest::kSurfaceSide, gltest::kSurfaceSide, &error);
    ASSERT_NE(context_, nullptr) << error;
    // A context is current again, but not the one this texture was made in, so its old name stays
    // hidden.
    EXPECT_EQ(before->getName(), 0u);
    Texture2D* tex = solidTexture(255, 0, 255);
    clear({0, 0, 0, 0});
    // The same program pointer as before the switch: its owner does nothing to rebuild it, and the
    // draw has to work with a program of the new context.
    drawQuad(makeQuad(Rect(0, 0, 64, 64)), tex, program, kBlendPremultiplied, mvp());
    expectNear(pixel(5, 5), {255, 0, 255, 255}, 0, "second context");
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, LinesAndDots) {
    // Half coordinates run through pixel centres, so y = 20.5 falls on row 20 and not on the
    // border between two rows.
    drawLine(Point(0, 20.5f), Point(64, 20.5f), ccColor4B{0, 255, 0, 255}, mvp());
    expectNear(pixel(30, 20), {0, 255, 0, 255}, 0, "on the line");
    expectNear(pixel(30, 22), {0, 0, 0, 0}, 0, "off the line");

    const Point square[4] = {{40.5f, 40.5f}, {60.5f, 40.5f}, {60.5f, 60.5f}, {40.5f, 60.5f}};
    // The true closes the square from the last point to the first; the four sides are drawn and
    // the middle stays empty.
    drawPolyline(square, 4, true, {1, 1, 1, 1}, mvp());
    expectNear(pixel(50, 40), {255, 255, 255, 255}, 0, "outline");
    expectNear(pixel(50, 50), {0, 0, 0, 0}, 0, "inside the outline");

    clear({1, 1, 1, 1});
    drawDot(Point(20, 44), 10, {0, 0, 0, 0.7f}, mvp());
    // Black at opacity 0.7 over white; alpha blends by the same factors.
    expectNear(pixel(20, 44), {77, 77, 77, 202}, 2, "dot centre");
    expectNear(pixel(27, 44), {77, 77, 77, 202}, 2, "inside the radius");
    // This pixel is within the square around the dot but about 12 pixels from its centre, beyond
    // the radius of 10. It tells a round dot from a square one.
    expectNear(pixel(28, 52), {255, 255, 255, 255}, 0, "outside the radius");
}

TEST_F(GLContextTest, TextRendersInsideItsMeasuredBox) {
    // At the content scale 2 the 24 points of width become 48 pixels; the height of 0 lets the box
    // grow with its lines.
    const TextStyle style = TextStyle::inPoints("Arial", 8, Size(24, 0), TextHAlign::Center);
    Texture2D* tex = Texture2D::createWithString("Hg 我们 jq", style);
    ASSERT_NE(tex, nullptr);
    const TextLayout layout = layoutText("Hg 我们 jq", style);
    EXPECT_EQ(tex->getPixelsWide(), static_cast<int>(layout.size.width));
    EXPECT_EQ(tex->getPixelsHigh(), static_cast<int>(layout.size.height));
    EXPECT_GT(layout.lines.size(), 1u) << "wraps at 48 pixels";

    const int x0 = 6, y0 = 4;
    const int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
    // Text cut off by the edge of the surface could not show up as ink outside the box, so the
    // whole box has to fit first.
    ASSERT_LE(x0 + w, gltest::kSurfaceSide);
    ASSERT_LE(y0 + h, gltest::kSurfaceSide);
    drawQuad(makeQuad(Rect(x0, y0, static_cast<float>(w), static_cast<float>(h))), tex, nullptr,
             kBlendPremultiplied, mvp());
    Screenshot shot;
    ASSERT_TRUE(captureFramebuffer(&shot));
    int inside = 0, outside = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.at(x, y)[3] == 0) continue;
            // Screenshot row 0 is GL row 63, and the quad was placed in GL rows.
            const int gy = shot.height - 1 - y;  // back to GL rows
            (x >= x0 && x < x0 + w && gy >= y0 && gy < y0 + h ? inside : outside)++;
        }
    }
    // Some ink is required, or an empty texture would pass the check for ink outside.
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
    AutoreleasePool::shared().drain();
}

TEST_F(GLContextTest, RenderTargetDrawsIntoATexture) {
    auto* target = new Texture2D();
    // With no data given, the texture only gets its storage of 16 x 16 pixels; the drawing below
    // fills it.
    ASSERT_TRUE(target->initWithData(nullptr, 16, 16));
    {
        // The block ends the render target's life before the texture it draws into is released.
        RenderTarget rt;
        ASSERT_TRUE(rt.init(target));
        rt.begin();
        // Drawing goes to the texture from begin() to end(), with a viewport of its size. The
        // projection has to match it, hence the 16 x 16 one below; end() restores the viewport of
        // the surface.
        EXPECT_EQ(viewport(), (PixelRect{0, 0, 16, 16}));
        clear({0, 0, 0, 0});
        const auto pixels16 = gltest::ortho(16, 16);
        // y 8..16 is the upper half of the texture in GL rows.
        drawSolidRect(Rect(0, 8, 16, 8), {1, 0, 0, 1}, pixels16.data());
        rt.end();
        EXPECT_EQ(viewport(), (PixelRect{0, 0, gltest::kSurfaceSide, gltest::kSurfaceSide}));
    }
    // The upper half went red; drawn flipped as render targets are stored
    // bottom-up (v = 1 is the top row drawn).
    drawQuad(makeQuad(Rect(0, 0, 64, 64), Rect(0, 1, 1, -1)), target, nullptr, kBlendPremultiplied, mvp());
    expectNear(pixel(10, 50), {255, 0, 0, 255}, 0, "upper half");
    expectNear(pixel(10, 10), {0, 0, 0, 0}, 0, "lower half");
    target->release();
}

TEST_F(GLContextTest, ScreenshotPNGHoldsTheFramebuffer) {
    gltest::TempDir dir;
    drawSolidRect(Rect(0, 32, 64, 32), {0, 0, 1, 1}, mvp());
    const std::string path = dir.path("shot.png");
    ASSERT_TRUE(saveScreenshotPNG(path));
    Image img;
    ASSERT_TRUE(img.initWithFile(path));
    ASSERT_EQ(img.width(), gltest::kSurfaceSide);
    const uint8_t* top = img.data();
    // The last row starts at 63 * 64 * 4 = 16128 bytes. PNG rows run from the top, so the blue
    // drawn at GL rows 32..63 is in the first row and the last one stays transparent.
    const uint8_t* bottom = img.data() + static_cast<size_t>(img.height() - 1) * img.width() * 4;
    EXPECT_EQ((std::array<int, 4>{top[0], top[1], top[2], top[3]}), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(bottom[3], 0);
}
