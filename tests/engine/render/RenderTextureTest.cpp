/*
 * Checks a texture that can be drawn into and then shown as a sprite. The first test needs no GL
 * context and covers sizes, refused sizes and unmatched begin and end calls. The second visits a
 * sprite by hand between begin and end, puts the texture's node into the scene and reads the
 * frame's pixels. Sizes are given in points, with two pixels to a point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/gl/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace render_test {
namespace {

class RenderTextureNullTest : public RenderTest {};

TEST_F(RenderTextureNullTest, SizesInPointsAndPixelsAndBalancedBeginEnd) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    RenderTexture* rt = RenderTexture::create(40, 20);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 80);
    EXPECT_EQ(rt->getTexture()->getPixelsHigh(), 40);
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(40, 20));
    EXPECT_EQ(rt->getSprite()->getParent(), rt);
    // The stack depth shows the balance: an ignored end must not pop and an ignored begin must not
    // push.
    const size_t depth = MatrixStack::projection().depth();
    rt->end();  // without begin: nothing
    rt->begin();
    rt->begin();  // already begun: nothing
    rt->end();
    rt->end();
    EXPECT_EQ(MatrixStack::projection().depth(), depth);
}

class RenderTextureRenderTest : public GLRenderTest {};

TEST_F(RenderTextureRenderTest, ContentDrawnIntoItShowsUprightAsASprite) {
    Scene* scene = runScene();
    RenderTexture* rt = RenderTexture::create(40, 20);
    ASSERT_NE(rt, nullptr);
    // A red 10 x 10 square in the texture's lower-left corner, drawn twice
    // more with additive blending elsewhere, over blue.
    Sprite* square = Sprite::create(writePicture("red@2x.png", 20, 20, kRed));
    square->setAnchorPoint(Point(0, 0));
    rt->beginWithClear(0, 0, 1, 1);
    // The square has no parent, so it is drawn only by these direct visits, at its own position in
    // the texture.
    square->visit();
    square->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
    // The copies cover x 12..22 and 24..34, y 10..20 in the texture, which become frame pixels
    // 464..484 and 488..508 across, 320..340 up.
    for (int i = 1; i <= 2; ++i) {
        square->setPosition(12.f * i, 10);
        square->visit();
    }
    rt->end();
    EXPECT_FALSE(gl::scissorEnabled());

    rt->setPosition(240, 160);  // sprite centred: points 220..260 x 150..170
    scene->addChild(rt);
    drawFrame();
    // The first square covers pixels 440..460 x 300..320. Were the texture shown upside down, red
    // would turn up at (441, 321) instead.
    EXPECT_EQ(pixel(441, 301), kRed);
    EXPECT_EQ(pixel(459, 319), kRed);
    EXPECT_EQ(pixel(461, 301), kBlue);
    EXPECT_EQ(pixel(441, 321), kBlue);
    // Added onto blue: magenta, in the upper row.
    EXPECT_EQ(pixel(470, 330), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(pixel(494, 330), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(pixel(519, 339), kBlue);
    EXPECT_EQ(pixel(521, 320), kBlack);
    EXPECT_EQ(pixel(480, 341), kBlack);

    // Cleared again: transparent shows the background.
    rt->clear(0, 0, 0, 0);
    drawFrame();
    EXPECT_EQ(pixel(450, 310), kBlack);
}

}  // namespace
}  // namespace render_test
