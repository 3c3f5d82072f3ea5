/*
 * Builds a label out of stacked copies of one text, so that stroke and shadow come from offset,
 * tinted labels and not from a separate rendering pass. Initialisation creates the text, the
 * stroke copies and the shadow under one container node, and later calls find them again by tag.
 * Colour setters tint the copies in place, while a new string or texture is handed to every copy
 * and the copies are then repositioned. If initialisation could not produce a visible label, there
 * is no container, and the lookups return null so that later calls only update stored values.
 */
#include "CCKit/CCLabelExtShadow.h"

#include "engine/gl/Texture2D.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {
// Ordered by x, then y, with the centre left out; entry tag - 1 belongs to stroke copy tag.
// setShadowOffset computes a tag from this order, so changing one means changing the other.
constexpr Point kDirections[CCLabelExtShadow::kStrokeCopies] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                                                {0, 1},   {1, -1}, {1, 0},  {1, 1}};

int sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The rectangle is reset even when the texture is already set, because its size may differ from
// the area the sprite showed before.
void giveTexture(Sprite* sprite, gl::Texture2D* texture) {
    if (!sprite || !texture) return;
    if (sprite->getTexture() != texture) sprite->setTexture(texture);
    sprite->setTextureRect(Rect(Point(), texture->getContentSize()));
}

LabelTTF* copyOf(const LabelTTF* label) {
    return LabelTTF::create(label->getString(), label->getFontName(), label->getFontSize(), label->getDimensions(),
                            label->getHorizontalAlignment(), label->getVerticalAlignment());
}

void restyle(LabelTTF* l, const std::string& text, const std::string& font, float size, const Size& dimensions,
             gl::TextHAlign h, gl::TextVAlign v) {
    l->setFontName(font);
    l->setFontSize(size);
    l->setDimensions(dimensions);
    l->setHorizontalAlignment(h);
    l->setVerticalAlignment(v);
    l->setString(text);
}
}  // namespace

// Tags outside the stroke range, such as those of the text and the shadow, give a zero offset.
Point CCLabelExtShadow::strokeDirection(int tag) {
    return tag >= 1 && tag <= kStrokeCopies ? kDirections[tag - 1] : Point();
}

CCLabelExtShadow* CCLabelExtShadow::create(const char* text, const Size& dimensions, gl::TextHAlign hAlign,
                                           gl::TextVAlign vAlign, const char* fontName, float fontSize) {
    return createWithInit(new CCLabelExtShadow(), [&](CCLabelExtShadow* l) {
        return l->initWithString(text, dimensions, hAlign, vAlign, fontName, fontSize);
    });
}

CCLabelExtShadow* CCLabelExtShadow::create(const char* text, const Size& dimensions, gl::TextHAlign hAlign,
                                           const char* fontName, float fontSize) {
    return create(text, dimensions, hAlign, gl::TextVAlign::Center, fontName, fontSize);
}

CCLabelExtShadow* CCLabelExtShadow::create(const char* text, const char* fontName, float fontSize) {
    return create(text, Size(), gl::TextHAlign::Center, gl::TextVAlign::Center, fontName, fontSize);
}

// Null or empty text becomes a blank, and a fractional font size is cut to a whole number: 12.9 is
// kept as 12. A true result does not guarantee that parts_ exists.
bool CCLabelExtShadow::initWithString(const char* text, const Size& dimensions, gl::TextHAlign hAlign,
                                      gl::TextVAlign vAlign, const char* fontName, float fontSize) {
    if (!Node::init()) return false;
    string_ = text && *text ? text : " ";
    fontName_ = fontName ? fontName : "";
    fontSize_ = static_cast<int>(fontSize);
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;

    LabelTTF* label =
        LabelTTF::create(string_, fontName_, static_cast<float>(fontSize_), dimensions_, hAlign_, vAlign_);
    if (!label || label->getContentSize().width <= 0) return true;  // stays empty
    label->setPosition(0, 0);
    // Every copy is a label of the same text: all of them draw from the glyph
    // atlas, one after another in one call.
    parts_ = Node::create();
    parts_->setPosition(0, 0);
    parts_->addChild(label, kZText, kTagText);
    addChild(parts_);
    setContentSize(label->getContentSize());

    strokeSize_ = 0.1f;
    // The tag doubles as the z-order, which puts the strokes above the shadow at 0 and below the
    // text at kZText.
    for (int tag = 1; tag <= kStrokeCopies; ++tag) {
        LabelTTF* copy = copyOf(label);
        copy->setPosition(kDirections[tag - 1] * strokeSize_);
        parts_->addChild(copy, tag, tag);
    }
    LabelTTF* shadow = copyOf(label);
    shadow->setPosition(0, 0);
    parts_->addChild(shadow, 0, kTagShadow);

    shadowOffset_ = Size();
    // The colour setters reach the labels by tag, so they have to run after the children are
    // added.
    setShadowColor({0, 0, 0, 255});
    setStrokeColor(kColorBlack);
    setTextColor(kColorWhite);
    return true;
}

LabelTTF* CCLabelExtShadow::textLabel() const { return copySprite(kTagText); }

LabelTTF* CCLabelExtShadow::copySprite(int tag) const {
    return parts_ ? dynamic_cast<LabelTTF*>(parts_->getChildByTag(tag)) : nullptr;
}

void CCLabelExtShadow::setStrokeColor(const ccColor3B& colour) {
    strokeColor_ = colour;
    for (int tag = 1; tag <= kStrokeCopies; ++tag)
        if (Sprite* s = copySprite(tag)) s->setColor(colour);
}

void CCLabelExtShadow::setShadowColor(const ccColor4B& colour) {
    shadowColor_ = colour;
    if (Sprite* s = copySprite(kTagShadow)) {
        s->setColor({colour.r, colour.g, colour.b});
        s->setOpacity(colour.a);
    }
}

void CCLabelExtShadow::setTextColor(const ccColor3B& colour) {
    textColor_ = colour;
    if (LabelTTF* l = textLabel()) l->setColor(colour);
}

void CCLabelExtShadow::setShadowOffset(const Size& offset) {
    shadowOffset_ = offset;
    const int sx = sign(offset.width), sy = sign(offset.height);
    if (sx == 0 && sy == 0) return;
    // The copy in the offset's direction: tags run over x, then y, skipping (0, 0).
    int index = (sx + 1) * 3 + (sy + 1);
    // Slot 4 is the missing centre, so later slots move down by one. An offset of (3, -2) has
    // signs 1 and -1, giving 2 * 3 + 0 = 6, then 5, hence tag 6 with direction (1, -1).
    if (index > 4) --index;
    Sprite* from = copySprite(index + 1);
    Sprite* shadow = copySprite(kTagShadow);
    if (!from || !shadow) return;
    // The offset counts from the stroke copy on that side: at stroke size 0.1, (3, -2) puts the
    // shadow at (3.1, -2.1).
    shadow->setPosition(from->getPosition() + Point(offset.width, offset.height));
}

gl::Texture2D* CCLabelExtShadow::getTexture() const {
    LabelTTF* l = textLabel();
    return l ? l->getTexture() : nullptr;
}

void CCLabelExtShadow::setTexture(gl::Texture2D* texture) {
    if (!parts_ || !texture) return;
    setContentSize(texture->getContentSize());
    giveTexture(textLabel(), texture);
    for (int tag = 1; tag <= kStrokeCopies; ++tag) giveTexture(copySprite(tag), texture);
    giveTexture(copySprite(kTagShadow), texture);
    placeCopies();
}

// Strokes move first because the shadow's position is derived from one of them. This is also where
// a changed stroke size takes effect.
void CCLabelExtShadow::placeCopies() {
    for (int tag = 1; tag <= kStrokeCopies; ++tag)
        if (LabelTTF* copy = copySprite(tag)) copy->setPosition(kDirections[tag - 1] * strokeSize_);
    setShadowOffset(shadowOffset_);
}

void CCLabelExtShadow::setString(const std::string& text) {
    string_ = text;
    LabelTTF* label = textLabel();
    if (!label) return;
    // An empty text has nothing to draw: a blank keeps the size of one.
    const std::string shown = text.empty() ? std::string(" ") : text;
    const float size = static_cast<float>(fontSize_);
    restyle(label, shown, fontName_, size, dimensions_, hAlign_, vAlign_);
    for (int tag = 1; tag <= kStrokeCopies; ++tag)
        if (LabelTTF* copy = copySprite(tag)) restyle(copy, shown, fontName_, size, dimensions_, hAlign_, vAlign_);
    if (LabelTTF* shadow = copySprite(kTagShadow))
        restyle(shadow, shown, fontName_, size, dimensions_, hAlign_, vAlign_);
    // Read after the restyling, so that it reflects the new text.
    setContentSize(label->getContentSize());
    placeCopies();
}

// The stored fontSize_ stays as it was, and the next setString applies that stored size again.
void CCLabelExtShadow::setFontSize(float size) {
    if (LabelTTF* l = textLabel()) l->setFontSize(size);
}

void CCLabelExtShadow::setLableFlipX(bool flip) {
    if (LabelTTF* l = textLabel()) l->setFlipX(flip);
}
