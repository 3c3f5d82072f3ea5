/*
 * Checks how sprites are set up from files, textures and frames, and what ends up in the quad they
 * draw: positions, texture coordinates and colours. Most tests write a small picture through the
 * fixture, make a sprite from it and read the quad back after each change. Sizes are in points at
 * a content scale of 2 unless a test changes it, so a picture of 8 x 4 pixels gives a sprite of 4
 * x 2. Objects from the create functions belong to the autorelease pool, while the texture and
 * frame caches and the Director are shared, so the order of draining, purging and resetting
 * matters.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace render_test {
namespace {

class SpriteTest : public RenderTest {};

// Counts how often the subclass's initWithTexture(texture, rect) runs.
class ProbeSprite : public Sprite {
public:
    // Notes the call and passes it on, so the sprite is really initialised. Overriding one
    // overload hides the base's others by name; the using-declaration below brings them back, and
    // the call with a texture alone needs it.
    bool initWithTexture(gl::Texture2D* texture, const Rect& rect) override {
        ++calls;
        lastRect = rect;
        return Sprite::initWithTexture(texture, rect);
    }
    using Sprite::initWithTexture;
    // Counted per object, so a fresh probe starts at 0.
    int calls = 0;
    Rect lastRect;
};

// A subclass that overrides only this one method must see every way of initialising, so the others
// have to end in it through a virtual call.
TEST_F(SpriteTest, EveryInitialisationReachesTheOverriddenInitWithTextureAndRect) {
    const std::string abs = writePicture("p@2x.png", 8, 4, Pixel{255, 0, 0, 255});
    gl::Texture2D* tex = gl::TextureCache::shared().addImage(abs);
    ASSERT_NE(tex, nullptr);
    // The frame's rectangle is in points, and the "frame" and "frame name" cases expect it back
    // unchanged.
    SpriteFrameCache::shared().addSpriteFrame(SpriteFrame::create(tex, Rect(1, 0, 2, 2)), "f");

    // The initialiser to run on a new probe and the rectangle it must hand on; without one of its
    // own that is the whole picture, 8 x 4 pixels or (0, 0, 4, 2) points.
    struct Case {
        const char* what;
        std::function<bool(ProbeSprite*)> init;
        Rect rect;
    };
    const Case cases[] = {
        {"file by name", [](ProbeSprite* s) { return s->initWithFile("p@2x.png"); }, Rect(0, 0, 4, 2)},
        {"absolute path", [&](ProbeSprite* s) { return s->initWithFile(abs); }, Rect(0, 0, 4, 2)},
        {"file and rect", [](ProbeSprite* s) { return s->initWithFile("p@2x.png", Rect(1, 1, 1, 1)); },
         Rect(1, 1, 1, 1)},
        {"texture", [&](ProbeSprite* s) { return s->initWithTexture(tex); }, Rect(0, 0, 4, 2)},
        {"frame", [&](ProbeSprite* s) { return s->initWithSpriteFrame(SpriteFrameCache::shared().spriteFrameByName("f")); },
         Rect(1, 0, 2, 2)},
        {"frame name", [](ProbeSprite* s) { return s->initWithSpriteFrameName("f"); }, Rect(1, 0, 2, 2)},
        {"empty", [](ProbeSprite* s) { return s->init(); }, Rect()},
    };
    for (const Case& c : cases) {
        // Made with new and not with a create function, so the test owns the reference and must
        // release it.
        auto* s = new ProbeSprite();
        EXPECT_TRUE(c.init(s)) << c.what;
        // Exactly one call: 0 would mean the override was passed by, 2 that a path initialises the
        // sprite twice.
        EXPECT_EQ(s->calls, 1) << c.what;
        EXPECT_EQ(s->lastRect, c.rect) << c.what;
        s->release();
    }
}

// The create functions give null when initialising fails, so callers must check the result before
// using it.
TEST_F(SpriteTest, MissingPicturesAndFramesGiveNull) {
    EXPECT_EQ(Sprite::create("absent.png"), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::create(dir_.file("absent.png")), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing"), nullptr);
    // A file that is not a picture.
    dir_.write("broken.png", "not a png");
    // Here the file is found and the failure comes from decoding it.
    EXPECT_EQ(Sprite::create("broken.png"), nullptr);
}

TEST_F(SpriteTest, SizeIsTheRectInPointsAndTheQuadCoversItAroundTheAnchor) {
    writePicture("p@2x.png", 64, 32, Pixel{255, 255, 255, 255});
    Sprite* s = Sprite::create("p@2x.png");
    ASSERT_NE(s, nullptr);
    // 64 x 32 pixels at scale 2.
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    EXPECT_EQ(s->getAnchorPoint(), Point(0.5f, 0.5f));
    const gl::Quad& q = s->getQuad();
    // Pins the size of one vertex, so an added member or padding shows up here.
    EXPECT_EQ(sizeof(q.tl), 24u);
    // Positions start at the sprite's own lower left corner; the anchor of (0.5, 0.5) doesn't
    // shift them.
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 0);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 0);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 32);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 16);

    // A sub-rectangle in points maps onto texture pixels: (8, 4, 16, 8)
    // points are pixels (16, 8)-(48, 24) of 64 x 32.
    s->setTextureRect(Rect(8, 4, 16, 8));
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    // 16 / 64 and 8 / 32 both give 0.25, and 48 / 64 and 24 / 32 give 0.75. The top left corner
    // has the smaller v, so v grows downwards.
    EXPECT_FLOAT_EQ(s->getQuad().tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(s->getQuad().tl.texCoords.v, 0.25f);
    EXPECT_FLOAT_EQ(s->getQuad().br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(s->getQuad().br.texCoords.v, 0.75f);

    // Flips swap the texture coordinates, not the positions.
    s->setFlipX(true);
    // The left corners now carry the right edge's 0.75, while their x stays at 0.
    EXPECT_FLOAT_EQ(s->getQuad().tl.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(s->getQuad().tl.vertices.x, 0);
    s->setFlipY(true);
    EXPECT_FLOAT_EQ(s->getQuad().tl.texCoords.v, 0.75f);
    EXPECT_TRUE(s->isFlipX());
    EXPECT_TRUE(s->isFlipY());
}

TEST_F(SpriteTest, DirectorContentScaleSetsPointsPerPixel) {
    writePicture("p.png", 8, 4, Pixel{255, 255, 255, 255});
    Renderer::install();
    Director::instance()->setContentScaleFactor(1);
    EXPECT_EQ(gl::contentScale(), 1);
    // At scale 1 a pixel is a point, so 8 x 4 pixels stay 8 x 4.
    EXPECT_EQ(Sprite::create("p.png")->getContentSize(), Size(8, 4));
    Director::instance()->reset();
    // The reset also puts the content scale back to 2.
    EXPECT_EQ(gl::contentScale(), 2);
    // Drops the texture loaded at scale 1, so the next create has to load the picture again at
    // scale 2.
    gl::TextureCache::shared().removeAllTextures();
    EXPECT_EQ(Sprite::create("p.png")->getContentSize(), Size(4, 2));
}

TEST_F(SpriteTest, ColourAndOpacityArePremultipliedIntoTheVertices) {
    writePicture("p.png", 2, 2, Pixel{255, 255, 255, 255});
    Sprite* s = Sprite::create("p.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isOpacityModifyRGB());
    EXPECT_EQ(s->getBlendFunc(), gl::kBlendPremultiplied);
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    // Each channel is scaled by 128 / 255: 255 gives 128, 128 gives 64 and 0 stays 0. The alpha is
    // the opacity itself.
    const ccColor4B expected{128, 64, 0, 128};
    EXPECT_EQ(s->getQuad().tl.colors, expected);
    EXPECT_EQ(s->getQuad().br.colors, expected);
    // Straight colours once opacity no longer modifies them.
    s->setOpacityModifyRGB(false);
    EXPECT_EQ(s->getQuad().bl.colors, (ccColor4B{255, 128, 0, 128}));

    // The sprite already has the premultiplied function at the start, so it comes last, after two
    // others have replaced it.
    for (const gl::BlendFunc& b : {gl::kBlendOneOne, gl::kBlendAdditive, gl::kBlendPremultiplied}) {
        s->setBlendFunc(b);
        EXPECT_EQ(s->getBlendFunc(), b);
    }
}

TEST_F(SpriteTest, OpacityCascadesFromTheParentIncludingChildrenAddedLater) {
    writePicture("p.png", 2, 2, Pixel{255, 255, 255, 255});
    Sprite* parent = Sprite::create("p.png");
    Sprite* early = Sprite::create("p.png");
    parent->addChild(early);
    // The first child is added before cascading is switched on, the second after the parent's
    // opacity is set, so both orders are covered.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* late = Sprite::create("p.png");
    parent->addChild(late);
    late->setOpacity(128);
    EXPECT_EQ(early->getDisplayedOpacity(), 128);
    // The two opacities multiply: 128 * 128 / 255 is 64. The quad's alpha must follow the
    // displayed value, not the sprite's own 128.
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    EXPECT_EQ(late->getQuad().tl.colors.a, 64);
    late->removeFromParent();
    // Away from the parent only its own opacity counts, so the displayed value must be worked out
    // again on removal.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
}

TEST_F(SpriteTest, TrimmedRotatedFrameKeepsItsOriginalSizeAndOffset) {
    writePicture("sheet.png", 64, 64, Pixel{255, 255, 255, 255});
    gl::Texture2D* tex = gl::TextureCache::shared().addImage("sheet.png");
    // 10 x 6 points of a 16 x 12 original, 1 point right of and 2 above its
    // centre, lying turned in the texture at (4, 8) over 6 x 10 points.
    SpriteFrame* frame = SpriteFrame::create(tex, Rect(4, 8, 10, 6), true, Point(1, 2), Size(16, 12));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 12));
    // The trimmed part is centred in the original and then moved by the offset: (16 - 10) / 2 + 1
    // = 4 and (12 - 6) / 2 + 2 = 5.
    EXPECT_EQ(s->getOffsetPosition(), Point(4, 5));
    EXPECT_FLOAT_EQ(s->getQuad().bl.vertices.x, 4);
    // 4 + 10 across and 5 + 6 up: on screen the part keeps its unturned 10 x 6 points.
    EXPECT_FLOAT_EQ(s->getQuad().tr.vertices.x, 14);
    EXPECT_FLOAT_EQ(s->getQuad().tr.vertices.y, 11);
    EXPECT_TRUE(s->isTextureRectRotated());
    // In the 32-point texture: u over 4..10, v over 8..18.
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.u, 4.f / 32);
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.v, 8.f / 32);
    EXPECT_FLOAT_EQ(s->getQuad().tr.texCoords.u, 10.f / 32);
    EXPECT_FLOAT_EQ(s->getQuad().tr.texCoords.v, 18.f / 32);
    EXPECT_TRUE(s->isFrameDisplayed(frame));
    // Flipped, the offset mirrors.
    s->setFlipX(true);
    // Only the offset's sign changes across: 3 - 1 = 2, and y stays 5.
    EXPECT_EQ(s->getOffsetPosition(), Point(2, 5));
}

TEST_F(SpriteTest, AnimateShowsEachFrameAndTheDisplayFrameRoundTrips) {
    writePicture("strip.png", 8, 2, Pixel{255, 255, 255, 255});
    Sprite* s = Sprite::create("strip.png");
    Scene* scene = Scene::create();
    scene->addChild(s);
    Director::instance()->runWithScene(scene);
    Director::instance()->mainLoop(0);
    Animation* anim = Animation::create();
    anim->setDelayPerUnit(0.1f);
    // The strip is 4 x 1 points, so frame i is the one-point square at x = i, and the texture
    // rectangle tells which frame is showing.
    for (int i = 0; i < 4; ++i) anim->addFrame(SpriteFrame::create(s->getTexture(), Rect(i, 0, 1, 1)));
    s->runAction(Animate::create(anim));
    Director::instance()->mainLoop(0);
    // The zero step before this starts the action, so the 0.25 s count in full: at 0.1 s a frame
    // that falls in the third, index 2.
    Director::instance()->mainLoop(0.25f);
    EXPECT_EQ(s->getTextureRect(), Rect(2, 0, 1, 1));
    // 0.45 s in all is past the animation's 0.4 s; the last frame stays on show.
    Director::instance()->mainLoop(0.2f);
    EXPECT_EQ(s->getTextureRect(), Rect(3, 0, 1, 1));

    // The frame handed back describes what the sprite shows now, so it must match the rectangle
    // and be recognised as displayed.
    SpriteFrame* shown = s->displayFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getRect(), Rect(3, 0, 1, 1));
    EXPECT_TRUE(s->isFrameDisplayed(shown));
    // Anything but a frame is ignored.
    s->applyAnimationFrame(scene);
    EXPECT_EQ(s->getTextureRect(), Rect(3, 0, 1, 1));
}

TEST_F(SpriteTest, TextureCacheSharesTexturesAndKeepsThoseSpritesUse) {
    writePicture("a.png", 2, 2, Pixel{255, 255, 255, 255});
    writePicture("b.png", 2, 2, Pixel{255, 255, 255, 255});
    Sprite* a1 = Sprite::create("a.png");
    // The bare name and the full path lead to the same file and must share one texture, so three
    // sprites leave two textures in the cache.
    Sprite* a2 = Sprite::create(dir_.file("a.png"));
    Sprite::create("b.png");
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a1->getTexture(), a2->getTexture());
    EXPECT_EQ(gl::TextureCache::shared().count(), 2u);
    // Keeps one sprite through the drain; the other two go, and with them the only user of b.png.
    a1->retain();
    AutoreleasePool::shared().drain();
    gl::TextureCache::shared().removeUnusedTextures();
    EXPECT_EQ(gl::TextureCache::shared().count(), 1u);
    EXPECT_EQ(gl::TextureCache::shared().textureForKey("a.png"), a1->getTexture());
    a1->release();
    // The last sprite has just gone, so the same call that spared a.png before now removes it.
    gl::TextureCache::shared().removeUnusedTextures();
    EXPECT_EQ(gl::TextureCache::shared().count(), 0u);
}

}  // namespace
}  // namespace render_test
