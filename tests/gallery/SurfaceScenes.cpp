// Nine-slice boxes, clipping and render textures.
#include <cmath>

#include "Gallery.h"
#include "GalleryPictures.h"
#include "GalleryScenes.h"
#include "engine/core/ActionInterval.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Clipping.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace gallery {

void buildNineSlice(Node* content) {
    const struct {
        int tag;
        Size size;
        Point at;
        const char* name;
    } boxes[] = {
        {kTagNineWide, {200, 60}, {150, 230}, "200 x 60"},     {kTagNineTall, {50, 160}, {330, 170}, "50 x 160"},
        {kTagNineSmall, {14, 14}, {420, 230}, "14 x 14"},      {kTagNineFlipped, {120, 50}, {120, 130}, "scale x -1"},
        {kTagNineRotated, {120, 40}, {420, 120}, "rotated 90"}, {kTagNineGrey, {120, 50}, {120, 50}, "grey 165"},
    };
    for (const auto& b : boxes) {
        // The 14 x 14 box is smaller than two of the picture's 10-point borders together (20), so
        // it covers the case where no room is left for the centre.
        NineSliceSprite* box = NineSliceSprite::create(kBoxPicture, b.size);
        if (!box) return;
        box->setPosition(b.at);
        content->addChild(box, 0, b.tag);
        // Half the height plus 8 puts the caption just below the box: 38 under the centre for a
        // height of 60. The rotated box stands 120 high once turned, so its edge is 60 from the
        // centre; the plain formula would give 28, inside the box.
        const float below = b.tag == kTagNineRotated ? 70 : b.size.height / 2 + 8;
        addCaption(content, b.name, b.at - Point(0, below));
    }
    // The tags looked up here all exist, since the loop returns as soon as one box cannot be made.
    content->getChildByTag(kTagNineFlipped)->setScaleX(-1);
    content->getChildByTag(kTagNineRotated)->setRotation(90);
    static_cast<NineSliceSprite*>(content->getChildByTag(kTagNineGrey))->setColor({165, 165, 165});
}

void buildClipping(Node* content) {
    // A card six times its size, its red middle cut to the clip.
    ClipNode* plain = ClipNode::create(Rect(30, 150, 150, 110));
    content->addChild(plain, 0, kTagClipPlain);
    Sprite* card = Sprite::create(kCardPicture);
    if (!card) return;
    // At six times its size the card measures 240 x 336 and overlaps the 150 x 110 clip on all
    // sides; its position is half of the clip's size.
    card->setScale(6);
    card->setPosition(75, 55);
    plain->addChild(card);
    addCaption(content, "clip of 150 x 110", Point(105, 138));

    // Under a parent at half scale that moves: clips follow in world points.
    Node* parent = Node::create();
    parent->setScale(0.5f);
    parent->setPosition(240, 40);
    // The two moves cancel out, so each four-second round ends where it started and the parent
    // does not drift.
    parent->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(2, Point(40, 0)), MoveBy::create(2, Point(-40, 0)))));
    content->addChild(parent, 0, kTagClipParent);
    // The parent's scale halves what is seen: this clip shows as 150 x 130 points and the nested
    // one as 60 x 40.
    ClipNode* scaled = ClipNode::create(Rect(0, 0, 300, 260));
    parent->addChild(scaled, 0, kTagClipScaled);
    // Frames lie 32 points apart in the sheet in the order of kSheetFrames, so x 32 is the green
    // one and x 64 the blue one.
    Sprite* green = Sprite::create(kSheetPicture, Rect(32, 0, 32, 32));
    Sprite* blue = Sprite::create(kSheetPicture, Rect(64, 0, 32, 32));
    if (!green || !blue) return;
    // Scaled by 12 the green frame is 384 points square, larger than the 300 x 260 clip, so the
    // edges that show are the clip's and not the sprite's. The blue one, 256 square, does the same
    // for the nested clip.
    green->setScale(12);
    green->setPosition(150, 130);
    scaled->addChild(green);
    ClipNode* nested = ClipNode::create(Rect(40, 40, 120, 80));
    scaled->addChild(nested, 1, kTagClipNested);
    blue->setScale(8);
    blue->setPosition(60, 40);
    nested->addChild(blue);
    addCaption(content, "nested, in a parent at scale 0.5", Point(330, 26));
}

void buildRenderTexture(Node* content) {
    // Drawn into once: a blue ground, the card and the quadrants.
    RenderTexture* rt = RenderTexture::create(120, 90);
    if (!rt) return;
    rt->setPosition(120, 200);
    content->addChild(rt, 0, kTagRenderTexture);
    Sprite* card = Sprite::create(kCardPicture);
    Sprite* quad = Sprite::create(kQuadPicture);
    if (!card || !quad) return;
    // These two sprites get no parent, so their positions count in the 120 x 90 texture. The card
    // covers x 10 to 50, and the quadrants, 48 wide at scale 1.5, cover 61 to 109.
    card->setPosition(30, 45);
    quad->setPosition(85, 45);
    quad->setScale(1.5f);
    // What is visited between this call and end() goes into the texture instead of the screen, so
    // the two must stay paired.
    rt->beginWithClear(0.1f, 0.1f, 0.3f, 1);
    card->visit();
    quad->visit();
    rt->end();
    addCaption(content, "drawn into a texture", Point(120, 145));

    Sprite* copy = Sprite::createWithTexture(rt->getTexture());
    // OpenGL stores the rows of a rendered texture from the bottom up, while a picture's start at
    // the top; without the flip the copy would stand on its head.
    copy->setFlipY(true);
    copy->setScale(0.5f);
    copy->setPosition(120, 80);
    content->addChild(copy, 0, kTagRenderSprite);
    addCaption(content, "its texture on a sprite", Point(120, 50));

    // An outline: the label drawn twelve times around its place in the
    // outline colour, added behind it.
    LabelTTF* label = LabelTTF::create("Outline", "Arial", 28);
    label->setPosition(340, 190);
    // The label's z of 1 keeps it in front of the outline, which is added later at 0.
    content->addChild(label, 1, kTagOutlineLabel);
    const float stroke = 2;
    const Size t = label->getContentSize();
    // The drawing loop moves the label itself, so its place is kept here and put back after end();
    // the same goes for the blend function below.
    const Point anchor = label->getAnchorPoint(), keep = label->getPosition();
    // One stroke of room on each side keeps the shifted copies from being cut off, and rounding up
    // keeps a fraction: a width of 100.3 gives 104.3, so 105 points.
    RenderTexture* outline = RenderTexture::create(static_cast<int>(std::ceil(t.width + 2 * stroke)),
                                                   static_cast<int>(std::ceil(t.height + 2 * stroke)));
    // Returning here, before the colour, blend and position are touched, leaves the label as it
    // was.
    if (!outline) return;
    const ccColor3B colour{kOutlineColour[0], kOutlineColour[1], kOutlineColour[2]};
    const gl::BlendFunc blend = label->getBlendFunc();
    label->setColor(colour);
    label->setBlendFunc(gl::kBlendAdditive);
    outline->begin();
    // Steps of 30 degrees give twelve copies on a circle of radius stroke: 0 degrees shifts the
    // label up by 2, 90 degrees shifts it right by 2.
    for (int a = 0; a < 360; a += 30) {
        const float r = degreesToRadians(static_cast<float>(a));
        // The anchor terms put the text's lower-left corner at (stroke, stroke) before the shift.
        // For a width of 100 and an anchor of 0.5, x is 52 plus the shift, so the box starts
        // between 0 and 4.
        label->setPosition(t.width * anchor.x + stroke + std::sin(r) * stroke,
                           t.height * anchor.y + stroke + std::cos(r) * stroke);
        label->visit();
    }
    outline->end();
    label->setPosition(keep);
    label->setColor({255, 255, 255});
    label->setBlendFunc(blend);
    outline->setPosition(keep);
    content->addChild(outline, 0, kTagOutline);
    addCaption(content, "outline drawn into a texture", Point(340, 150));
}

}  // namespace gallery
