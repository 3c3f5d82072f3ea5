/*
 * Draws sprites and colour layers on a real context and compares the resulting pixels with values
 * worked out by hand. Together the tests cover placement, cascaded opacity, custom shaders, the
 * two projections, the orbit camera and screenshots. A typical test builds a scene through
 * runScene, draws it, then either reads single framebuffer pixels, counted from the bottom, or
 * captures a whole image, whose rows run from the top. At the default 960 x 640 frame one point is
 * two pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/core/ActionCamera.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Matrix.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/Image.h"
#include "engine/gl/ProgramCache.h"
#include "engine/gl/ShaderSources.h"
#include "engine/render/SceneCapture.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace render_test {
namespace {

class SpriteRenderTest : public GLRenderTest {};

// A pixel is covered when its centre lies inside the sprite. At 800 x 480 a point is 5/3 pixels
// wide, so the left edge at 158.33 comes before the centre 158.5 and column 158 counts, while the
// right edge at 191.67 is past 191.5 and makes 191 the last column.
TEST_F(SpriteRenderTest, SpriteLandsOnItsPixelsUnderExactFit) {
    // 20 x 10 points at (100, 51) with anchor (0.25, 0.5): points (95, 46) to
    // (115, 56), scaled apart in x and y to the frame.
    struct Case {
        int frameW, frameH;
        int x0, x1, y0, y1;  // first and last covered pixel
    };
    const Case cases[] = {
        {960, 640, 190, 229, 92, 111},
        // x 158.3 .. 191.7 and y 69 .. 84 pixels.
        {800, 480, 158, 191, 69, 83},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameW) + "x" + std::to_string(c.frameH));
        // Comes before runScene, because replacing a context resets the director and would throw
        // away a scene already running.
        ASSERT_TRUE(makeContext(c.frameW, c.frameH));
        Scene* scene = runScene();
        Sprite* s = Sprite::create(writePicture("red@2x.png", 40, 20, kRed));
        ASSERT_NE(s, nullptr);
        s->setAnchorPoint(Point(0.25f, 0.5f));
        s->setPosition(100, 51);
        scene->addChild(s);
        drawFrame();
        const int midX = (c.x0 + c.x1) / 2, midY = (c.y0 + c.y1) / 2;
        // Corners and centre must be red, then the pixel just beyond each side black, so an error
        // of one pixel in position or size fails.
        for (auto [x, y] : {std::pair{c.x0, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}, {c.x1, c.y0}, {midX, midY}})
            EXPECT_EQ(pixel(x, y), kRed) << x << "," << y;
        for (auto [x, y] : {std::pair{c.x0 - 1, midY}, {c.x1 + 1, midY}, {midX, c.y0 - 1}, {midX, c.y1 + 1}})
            EXPECT_EQ(pixel(x, y), kBlack) << x << "," << y;
        resetAll();
    }
}

// Opacities multiply down the tree: 128, then 128 * 128 / 255 = 64, then 64 * 128 / 255 = 32. The
// pictures are 10 x 10 points, so parent, child and grandchild are centred at pixels (100, 100),
// (170, 100) and (210, 100) and do not overlap.
TEST_F(SpriteRenderTest, OpacityCascadesToChildren) {
    Scene* scene = runScene();
    const std::string file = writePicture("white@2x.png", 20, 20, Pixel{255, 255, 255, 255});
    Sprite* parent = Sprite::create(file);
    parent->setPosition(50, 50);
    parent->setCascadeOpacityEnabled(true);
    Sprite* child = Sprite::create(file);
    child->setPosition(40, 5);  // beside the parent, in its space
    parent->addChild(child);
    Sprite* grandchild = Sprite::create(file);
    grandchild->setPosition(25, 5);
    grandchild->setOpacity(128);
    child->addChild(grandchild);
    scene->addChild(parent);
    parent->setOpacity(128);
    // Switched on only after the parent's opacity was set and the grandchild was added, so the
    // result must not depend on setting the flag first.
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    drawFrame();
    // Over black: premultiplied white at opacity o shows o.
    EXPECT_TRUE(nearPixel(pixel(100, 100), Pixel{128, 128, 128, 255}, 1)) << describe(pixel(100, 100));
    EXPECT_TRUE(nearPixel(pixel(160, 90), Pixel{64, 64, 64, 255}, 1)) << describe(pixel(160, 90));
    EXPECT_TRUE(nearPixel(pixel(210, 90), Pixel{32, 32, 32, 255}, 1)) << describe(pixel(210, 90));
}

// Greys drawn by its own program, set up in the overridden initWithTexture,
// and its own draw of the readable quad.
class GreySprite : public Sprite {
public:
    static GreySprite* create(const std::string& file) {
        return createWithInit(new GreySprite(), [&](GreySprite* s) { return s->initWithFile(file); });
    }
    bool initWithTexture(gl::Texture2D* texture, const Rect& rect) override {
        if (!Sprite::initWithTexture(texture, rect)) return false;
        gl::GLProgram* p = new gl::GLProgram();
        p->initWithVertexShaderSource(gl::kPositionTextureColorVert, gl::kPositionTextureGreyFrag);
        // Attribute slots take effect only at linking, so they are bound before link(); uniform
        // locations exist only afterwards, which is why updateUniforms() comes last.
        p->addAttribute(gl::kAttributeNamePosition, gl::kAttribPosition);
        p->addAttribute(gl::kAttributeNameColor, gl::kAttribColor);
        p->addAttribute(gl::kAttributeNameTexCoord, gl::kAttribTexCoords);
        p->link();
        p->updateUniforms();
        setShaderProgram(p);
        // Gives up the reference that came with new; from here the sprite's own hold keeps the
        // program for draw().
        p->release();
        return true;
    }
    void draw() override {
        // The cast relies on initWithTexture having set a GLProgram. The matrix is taken at draw
        // time, so it includes the transforms of the parents being visited.
        gl::drawQuad(getQuad(), getTexture(), static_cast<gl::GLProgram*>(getShaderProgram()), getBlendFunc(),
                     MatrixStack::currentMVP().m);
    }
};

// The same grey is reached in two ways, by the cached program set on a plain sprite and by
// GreySprite's own program and draw. The expected values are 76 for red, 150 for green, 29 for
// blue and 124 for the brown (59.8 + 58.7 + 5.7).
TEST_F(SpriteRenderTest, GreySpriteShowsTheLumaOfItsPicture) {
    Scene* scene = runScene();
    // Four 10-pixel columns: red, green, blue, a brown.
    const Pixel columns[] = {kRed, kGreen, {0, 0, 255, 255}, {200, 100, 50, 255}};
    const std::string file = writePicture("colours@2x.png", 40, 10, [&](int x, int) { return columns[x / 10]; });
    Sprite* bySlot = Sprite::create(file);
    bySlot->setShaderProgram(gl::ProgramCache::shared().programForKey(gl::kProgramPositionTextureGrey));
    bySlot->setAnchorPoint(Point(0, 0));
    bySlot->setPosition(10, 10);
    bySlot->setColor({255, 0, 0});  // tint and opacity do not show
    bySlot->setOpacity(100);
    GreySprite* own = GreySprite::create(file);
    ASSERT_NE(own, nullptr);
    own->setAnchorPoint(Point(0, 0));
    own->setPosition(10, 30);
    scene->addChild(bySlot);
    scene->addChild(own);
    drawFrame();
    for (int i = 0; i < 4; ++i) {
        const Pixel& c = columns[i];
        const int luma = static_cast<int>(std::lround(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]));
        const Pixel grey{luma, luma, luma, 255};
        // Both sprites start at 10 points, pixel 20, so column 2 is read at 45. They are 10 pixels
        // high from rows 20 and 60, which puts the middles at 25 and 65.
        const int x = 20 + i * 10 + 5;  // column centres in pixels
        EXPECT_TRUE(nearPixel(pixel(x, 25), grey, 2)) << i << " slot " << describe(pixel(x, 25));
        EXPECT_TRUE(nearPixel(pixel(x, 65), grey, 2)) << i << " own " << describe(pixel(x, 65));
    }
}

TEST_F(SpriteRenderTest, TwoDAndThreeDProjectionsDrawTheSamePixelsAtZZero) {
    Scene* scene = runScene();
    const std::string file =
        writePicture("quads@2x.png", 32, 32, [](int x, int y) { return (x < 16) == (y < 16) ? kRed : kGreen; });
    // Scales from 1 to 3.5 and turns from 0 to 75 degrees give slanted edges, where a small shift
    // between the projections would show.
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::create(file);
        s->setPosition(40.f + 70 * i, 60.f + 35 * i);
        s->setScale(1.f + 0.5f * i);
        s->setRotation(15.f * i);
        scene->addChild(s);
    }
    LayerColor* layer = LayerColor::create({0, 0, 255, 128}, 100, 60);
    layer->setPosition(300, 20);
    scene->addChild(layer);
    gl::Screenshot flat, deep;
    ASSERT_TRUE(renderSceneToImage(&flat));
    // Only the projection changes between the two captures; the scene stays as it is.
    Director::instance()->setProjection(Projection::ThreeD);
    ASSERT_TRUE(renderSceneToImage(&deep));
    ASSERT_EQ(flat.pixels.size(), deep.pixels.size());
    size_t differing = 0, drawn = 0;
    for (size_t i = 0; i < flat.pixels.size(); i += 4) {
        // Counts the pixels that are not black, so that two empty images cannot pass as equal.
        drawn += flat.pixels[i] != 0 || flat.pixels[i + 1] != 0 || flat.pixels[i + 2] != 0;
        for (int c = 0; c < 4; ++c)
            if (std::abs(flat.pixels[i + c] - deep.pixels[i + c]) > 1) {
                // The break makes a pixel count once, however many of its channels differ.
                ++differing;
                break;
            }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(drawn, 10000u);
}

TEST_F(SpriteRenderTest, OrbitCameraTurnsTheSpriteAboutItsAnchor) {
    // Left half red, right half green; half a turn about the y axis shows it
    // mirrored in place, a quarter turn edge-on.
    const std::string file = writePicture("halves@2x.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kGreen; });
    for (Projection projection : {Projection::TwoD, Projection::ThreeD}) {
        SCOPED_TRACE(projection == Projection::TwoD ? "2-D" : "3-D");
        resetAll();
        // Set after resetAll, which gives each round a fresh director, and before the scene starts
        // running.
        Director::instance()->setProjection(projection);
        Scene* scene = runScene();
        Sprite* s = Sprite::create(file);
        s->setPosition(240, 160);
        scene->addChild(s);
        s->runAction(OrbitCamera::create(1, 1, 0, 0, 180, 0, 0));
        // Pixels 460 to 500 across.
        Director::instance()->mainLoop(0);
        EXPECT_EQ(pixel(470, 320), kRed);
        EXPECT_EQ(pixel(490, 320), kGreen);
        Director::instance()->mainLoop(0.5f);
        EXPECT_EQ(pixel(470, 320), kBlack);
        EXPECT_EQ(pixel(490, 320), kBlack);
        Director::instance()->mainLoop(0.5f);
        EXPECT_EQ(pixel(470, 320), kGreen);
        EXPECT_EQ(pixel(490, 320), kRed);
        // Just outside 460..500 on both sides: the half turn must neither move nor enlarge the
        // sprite, in perspective either.
        EXPECT_EQ(pixel(458, 320), kBlack);
        EXPECT_EQ(pixel(502, 320), kBlack);
    }
}

TEST_F(SpriteRenderTest, ColourLayerFillsItsSizeWithItsColourAndOpacity) {
    Scene* scene = runScene();
    // Window-sized at opacity 75, a 100 x 50 one at (200, 100) opaque.
    scene->addChild(LayerColor::create({255, 255, 255, 75}));
    LayerColor* box = LayerColor::create({0, 0, 255, 255}, 100, 50);
    box->setPosition(200, 100);
    scene->addChild(box);
    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    // Rows top-down; the frame shows opaque.
    auto at = [&](int x, int y) {
        // Turns a row counted from the bottom into the image's own: y 0 reads row 639, y 639 reads
        // row 0.
        const uint8_t* p = shot.at(x, 639 - y);
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // White at opacity 75 over black gives 255 * 75 / 255 = 75 in each colour channel.
    const Pixel veil{75, 75, 75, 255};
    EXPECT_TRUE(nearPixel(at(0, 0), veil, 1)) << describe(at(0, 0));
    EXPECT_TRUE(nearPixel(at(959, 639), veil, 1)) << describe(at(959, 639));
    // The box covers pixels 400..600 x 200..300 with the ends excluded, so (599, 299) is its last
    // pixel and (600, 299) already shows the veil.
    EXPECT_EQ(at(400, 200), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(599, 299), (Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(nearPixel(at(600, 299), veil, 1)) << describe(at(600, 299));
    box->setOpacity(0);
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_TRUE(nearPixel(at(400, 200), veil, 1)) << describe(at(400, 200));
}

TEST_F(SpriteRenderTest, SceneScreenshotIsTheFrameTopDownAsPNG) {
    Scene* scene = runScene();
    // Ten points are the lowest 20 pixel rows, so a picture saved upside down would have red in
    // row 0.
    LayerColor* bottom = LayerColor::create({255, 0, 0, 255}, 480, 10);
    scene->addChild(bottom);
    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    EXPECT_EQ(shot.width, 960);
    EXPECT_EQ(shot.height, 640);
    EXPECT_EQ(shot.at(5, 639)[0], 255);  // bottom row, first in GL
    EXPECT_EQ(shot.at(5, 0)[0], 0);

    const std::string path = dir_.file("shot.png");
    ASSERT_TRUE(saveSceneScreenshot(path));
    gl::Image image;
    ASSERT_TRUE(image.initWithFile(path));
    EXPECT_EQ(image.width(), 960);
    EXPECT_EQ(image.height(), 640);
    // The red byte of the first pixel in the last row, 639 full rows of 960 pixels in, shows that
    // the PNG keeps the top-down order when read back.
    EXPECT_EQ(image.data()[(639 * 960) * 4], 255);
}

}  // namespace
}  // namespace render_test
