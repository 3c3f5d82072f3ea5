// Sprites, sheets, the grey shader and the orbit camera.
#include "Gallery.h"
#include "GalleryPictures.h"
#include "GalleryScenes.h"
#include "engine/base/Array.h"
#include "engine/core/ActionCamera.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/gl/ProgramCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace gallery {

namespace {

// The card is already attached under its tag when it is returned, so callers can fetch it again
// with getChildByTag. A picture that yields no sprite gives null with nothing added, and both
// builders that use it stop there.
Sprite* addCard(Node* content, int tag, Point at) {
    Sprite* s = Sprite::create(kCardPicture);
    if (!s) return nullptr;
    s->setPosition(at);
    content->addChild(s, 0, tag);
    return s;
}

}  // namespace

void buildSprites(Node* content) {
    struct Card {
        int tag;
        Point at;
        const char* name;
    };
    const Card cards[] = {
        {kTagSpritePlain, {60, 220}, "plain"},       {kTagSpriteFlipX, {130, 220}, "flip x"},
        {kTagSpriteFlipY, {200, 220}, "flip y"},     {kTagSpriteRotated, {270, 220}, "rotated 45"},
        {kTagSpriteTinted, {340, 220}, "tinted"},    {kTagSpriteFaded, {410, 220}, "opacity 128"},
        {kTagSpriteAdditive, {60, 100}, "additive"}, {kTagSpriteScaled, {170, 100}, "scale 2"},
    };
    // This loop only places the cards; the effects follow once all eight exist. Because it returns
    // at the first missing card, the getChildByTag calls below can use their result without a null
    // check.
    for (const Card& c : cards) {
        if (!addCard(content, c.tag, c.at)) return;
        // A card is 56 points high, so a caption 36 below its centre sits 8 below its edge. The
        // card at scale 2 reaches from 100 down to 44, which is why its caption needs a place of
        // its own at 36 to keep the same gap.
        addCaption(content, c.name, c.tag == kTagSpriteScaled ? Point(170, 36) : c.at - Point(0, 36));
    }
    content->getChildByTag(kTagSpriteFlipX)->setFlipX(true);
    content->getChildByTag(kTagSpriteFlipY)->setFlipY(true);
    content->getChildByTag(kTagSpriteRotated)->setRotation(45);
    // getChildByTag hands back a Node, and the cast is unchecked: it holds because addCard put a
    // Sprite under each of these tags.
    static_cast<Sprite*>(content->getChildByTag(kTagSpriteTinted))->setColor({80, 255, 80});
    static_cast<Sprite*>(content->getChildByTag(kTagSpriteFaded))->setOpacity(128);
    static_cast<Sprite*>(content->getChildByTag(kTagSpriteAdditive))->setBlendFunc(gl::kBlendOneOne);
    content->getChildByTag(kTagSpriteScaled)->setScale(2);

    // The top-left quarter of the picture, anchored at its lower-left corner.
    Sprite* part = Sprite::create(kCardPicture, Rect(0, 0, 20, 28));
    if (!part) return;
    // With this anchor the position is the corner itself, so the part covers x 280 to 300 and y 80
    // to 108. The caption's x of 290 is the middle of that width.
    part->setAnchorPoint(Point(0, 0));
    part->setPosition(280, 80);
    content->addChild(part, 0, kTagSpriteRect);
    addCaption(content, "texture rect", Point(290, 64));
}

void buildSheets(Node* content) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    // The cache is shared, so the sheet may be there from an earlier visit. The first frame stands
    // for the whole sheet, and the list is loaded only when that frame is not found.
    if (!cache.spriteFrameByName(kSheetFrames[0]) && !cache.addSpriteFramesWithFile(kSheetList)) return;
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(kSheetFrames[i]);
        if (!s) return;
        s->setPosition(80 + i * 70.f, 230);
        // The four tags run on from kTagSheetFrame1, so the three values after it have to stay
        // free for them.
        content->addChild(s, 0, kTagSheetFrame1 + i);
        addCaption(content, kSheetFrames[i], Point(80 + i * 70.f, 204));
    }

    // Twelve sprites of the sheet in one batch, cycling through the frames.
    SpriteFrame* first = cache.spriteFrameByName(kSheetFrames[0]);
    // Sprites in a batch share its texture, here the sheet's. The capacity of 4 is deliberately
    // below the twelve sprites added, as a start of 12 or more would leave nothing to grow.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(first->getTexture(), 4);
    content->addChild(batch, 0, kTagSheetBatch);
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(kSheetFrames[i % 4]);
        s->setScale(0.6f);
        s->setPosition(40 + i * 26.f, 140);
        // The z order cycles through 0, 1 and 2, so sprites 0, 3, 6 and 9 come before 1, 4, 7 and
        // 10, and drawing order differs from the order of adding. At scale 0.6 each is 19.2 points
        // wide on a pitch of 26, so none overlap.
        batch->addChild(s, i % 3);
    }
    addCaption(content, "one batch node, capacity grown from 4", Point(190, 116));

    Animation* animation = Animation::create();
    // Four frames of 0.25 seconds make one round last a second.
    animation->setDelayPerUnit(0.25f);
    for (const char* name : kSheetFrames) animation->addFrame(cache.spriteFrameByName(name));
    Sprite* animated = Sprite::createWithSpriteFrameName(kSheetFrames[0]);
    animated->setPosition(400, 140);
    animated->runAction(RepeatForever::create(Animate::create(animation)));
    content->addChild(animated, 0, kTagSheetAnimated);
    addCaption(content, "animated", Point(400, 116));
}

void buildGrey(Node* content) {
    Sprite* original = Sprite::create(kQuadPicture);
    Sprite* grey = Sprite::create(kQuadPicture);
    // Both sprites are made before either is added, so the scene shows the pair or nothing.
    if (!original || !grey) return;
    original->setScale(3);
    original->setPosition(150, 160);
    content->addChild(original, 0, kTagGreyOriginal);
    grey->setScale(3);
    grey->setPosition(330, 160);
    // Both sprites use the same picture, scale and height, so the program set here is the only
    // cause of a difference in colour.
    grey->setShaderProgram(gl::ProgramCache::shared().programForKey(gl::kProgramPositionTextureGrey));
    content->addChild(grey, 0, kTagGreySprite);
    addCaption(content, "original", Point(150, 100));
    addCaption(content, "grey shader", Point(330, 100));
}

void buildOrbitCamera(Node* content) {
    const struct {
        int tag;
        float x;
        float degrees;
        const char* name;
    } cards[] = {{kTagOrbit0, 80, 0, "0"}, {kTagOrbit45, 180, 45, "45"}, {kTagOrbit90, 280, 90, "90"}};
    for (const auto& c : cards) {
        Sprite* s = addCard(content, c.tag, Point(c.x, 160));
        if (!s) return;
        // The orbit starts at angle 0 and turns by c.degrees over kOrbitSeconds, then ends, so the
        // card reaches its captioned angle only after that time. The card with 0 degrees is the
        // reference for the other two.
        s->runAction(OrbitCamera::create(kOrbitSeconds, 1, 0, 0, c.degrees, 0, 0));
        addCaption(content, c.name, Point(c.x, 110));
    }
    Sprite* spinning = addCard(content, kTagOrbitSpinning, Point(400, 160));
    if (!spinning) return;
    // A full 360 degrees ends where it began, so the repeat goes on without a jump, one turn every
    // two seconds.
    spinning->runAction(RepeatForever::create(OrbitCamera::create(2, 1, 0, 0, 360, 0, 0)));
    addCaption(content, "turning", Point(400, 110));
}

}  // namespace gallery
