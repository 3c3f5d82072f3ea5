#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/GLState.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "support/LogCapture.h"

using namespace engine;

namespace render_test {
namespace {

unsigned drawCallsOfOneFrame() {
    gl::resetDrawCallCount();
    Director::instance()->drawScene();
    return gl::drawCallCount();
}

class BatchNullTest : public RenderTest {};

TEST_F(BatchNullTest, CapacityGrowsAndTheBatchIsOneDrawCall) {
    Scene* scene = runScene();
    const std::string file = writePicture("dot.png", 4, 4, kRed);
    SpriteBatchNode* batch = SpriteBatchNode::create(file, 2);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 2u);
    scene->addChild(batch);
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithTexture(batch->getTexture());
        s->setPosition(static_cast<float>(i), 0);
        // Every fifth one has a child of its own, drawn by the batch too.
        if (i % 5 == 0) s->addChild(Sprite::createWithTexture(batch->getTexture()));
        batch->addChild(s, i % 3, i);
    }
    EXPECT_GE(batch->getCapacity(), 100u);
    EXPECT_EQ(drawCallsOfOneFrame(), 1u);
    EXPECT_EQ(batch->getQuadCount(), 120u);
    EXPECT_GE(batch->getCapacity(), 120u);
    EXPECT_EQ(batch->getChildByTag(7)->getZOrder(), 1);
    // A hidden child is not drawn, nor its children.
    batch->getChildByTag(0)->setVisible(false);
    drawCallsOfOneFrame();
    EXPECT_EQ(batch->getQuadCount(), 118u);
    // Removed sprites draw alone again.
    Sprite* out = static_cast<Sprite*>(batch->getChildByTag(1));
    out->removeFromParentAndCleanup(false);
    EXPECT_EQ(out->getBatchNode(), nullptr);
}

TEST_F(BatchNullTest, OnlySpritesOfItsTextureAreTakenAndSetTextureReachesThemAll) {
    SpriteBatchNode* batch = SpriteBatchNode::create(writePicture("a.png", 4, 4, kRed));
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(SpriteBatchNode::create("absent.png"), nullptr);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
    Sprite* other = Sprite::create(writePicture("b.png", 4, 4, kGreen));
    testing_support::LogCapture log;
    batch->addChild(other);
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("another texture"));

    Sprite* mine = Sprite::createWithTexture(batch->getTexture());
    Sprite* below = Sprite::createWithTexture(batch->getTexture());
    mine->addChild(below);
    batch->addChild(mine);
    EXPECT_EQ(below->getBatchNode(), batch);
    // A sprite in the batch refuses another texture on its own...
    mine->setTexture(other->getTexture());
    EXPECT_EQ(mine->getTexture(), batch->getTexture());
    // ...but follows the batch's.
    batch->setTexture(other->getTexture());
    EXPECT_EQ(mine->getTexture(), other->getTexture());
    EXPECT_EQ(below->getTexture(), other->getTexture());
}

TEST_F(BatchNullTest, LooseSpritesShareADrawCallWhileTextureAndStateRepeat) {
    const std::string a = writePicture("a.png", 4, 4, kRed);
    const std::string b = writePicture("b.png", 4, 4, kGreen);
    struct Case {
        const char* order;  // one letter per sprite: a, b, or A (a with additive blending)
        unsigned calls;
    };
    const Case cases[] = {{"aaaaaaaaaa", 1}, {"aaaaabbbbb", 2}, {"ababab", 6}, {"aaAaa", 3}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Scene* scene = runScene();
        for (const char* p = c.order; *p; ++p) {
            Sprite* s = Sprite::create(*p == 'b' ? b : a);
            if (*p == 'A') s->setBlendFunc(gl::kBlendAdditive);
            scene->addChild(s);
        }
        EXPECT_EQ(drawCallsOfOneFrame(), c.calls);
        resetAll();
    }
}

class BatchRenderTest : public GLRenderTest {};

TEST_F(BatchRenderTest, ChildrenKeepTheirZTransformAndFlips) {
    Scene* scene = runScene();
    // 16 x 16 points: left half red, right half green.
    const std::string file = writePicture("halves@2x.png", 32, 32, [](int x, int) { return x < 16 ? kRed : kGreen; });
    SpriteBatchNode* batch = SpriteBatchNode::create(file);
    ASSERT_NE(batch, nullptr);
    batch->setPosition(100, 100);
    batch->setScale(2);
    scene->addChild(batch);

    // Red half at (0, 0), the green half over it by z although added first.
    Sprite* red = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 8, 16));
    Sprite* green = Sprite::createWithTexture(batch->getTexture(), Rect(8, 0, 8, 16));
    green->setPosition(4, 0);
    batch->addChild(green, 1);
    batch->addChild(red, 0);
    // The whole picture flipped: green on the left.
    Sprite* flipped = Sprite::createWithTexture(batch->getTexture());
    flipped->setFlipX(true);
    flipped->setPosition(40, 0);
    batch->addChild(flipped);
    // Rotated half a turn under a moved parent sprite: also green on the left.
    Sprite* holder = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 1, 1));
    holder->setPosition(70, 0);
    Sprite* turned = Sprite::createWithTexture(batch->getTexture());
    turned->setRotation(180);
    holder->addChild(turned);
    batch->addChild(holder);

    EXPECT_EQ(drawCallsOfOneFrame(), 1u);
    // Points: red spans 92..108 x, green 100..116 (both doubled by the
    // batch's scale), 84..116 in y; pixels are twice that.
    EXPECT_EQ(pixel(190, 200), kRed);
    EXPECT_EQ(pixel(210, 200), kGreen);  // overlap: green on top
    EXPECT_EQ(pixel(228, 200), kGreen);
    EXPECT_EQ(pixel(234, 200), kBlack);
    // Flipped: 164..196 points around 180.
    EXPECT_EQ(pixel(340, 200), kGreen);
    EXPECT_EQ(pixel(380, 200), kRed);
    // Turned: the holder's 1-point rect puts its origin at 240 - 1 points.
    EXPECT_EQ(pixel(478 - 30, 200), kGreen);
    EXPECT_EQ(pixel(478 + 30, 200), kRed);
}

}  // namespace
}  // namespace render_test
