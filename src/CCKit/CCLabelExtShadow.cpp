#include "CCKit/CCLabelExtShadow.h"

#include "engine/gl/Texture2D.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"

using namespace engine;

namespace {
constexpr Point kDirections[CCLabelExtShadow::kStrokeCopies] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                                                {0, 1},   {1, -1}, {1, 0},  {1, 1}};

int sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

void giveTexture(Sprite* sprite, gl::Texture2D* texture) {
    if (!sprite || !texture) return;
    if (sprite->getTexture() != texture) sprite->setTexture(texture);
    sprite->setTextureRect(Rect(Point(), texture->getContentSize()));
}
}  // namespace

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
    if (!label || !label->getTexture()) return true;  // stays empty
    label->setPosition(0, 0);
    batch_ = SpriteBatchNode::createWithTexture(label->getTexture(), 10);
    batch_->setPosition(0, 0);
    batch_->addChild(label, kZText, kTagText);
    addChild(batch_);
    setContentSize(label->getContentSize());

    strokeSize_ = 0.1f;
    for (int tag = 1; tag <= kStrokeCopies; ++tag) {
        Sprite* copy = Sprite::createWithTexture(batch_->getTexture());
        copy->setPosition(kDirections[tag - 1] * strokeSize_);
        batch_->addChild(copy, tag, tag);
    }
    Sprite* shadow = Sprite::createWithTexture(batch_->getTexture());
    shadow->setPosition(0, 0);
    batch_->addChild(shadow, 0, kTagShadow);

    shadowOffset_ = Size();
    setShadowColor({0, 0, 0, 255});
    setStrokeColor(kColorBlack);
    setTextColor(kColorWhite);
    return true;
}

LabelTTF* CCLabelExtShadow::textLabel() const {
    return batch_ ? dynamic_cast<LabelTTF*>(batch_->getChildByTag(kTagText)) : nullptr;
}

Sprite* CCLabelExtShadow::copySprite(int tag) const {
    return batch_ ? dynamic_cast<Sprite*>(batch_->getChildByTag(tag)) : nullptr;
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
    if (index > 4) --index;
    Sprite* from = copySprite(index + 1);
    Sprite* shadow = copySprite(kTagShadow);
    if (!from || !shadow) return;
    shadow->setPosition(from->getPosition() + Point(offset.width, offset.height));
}

gl::Texture2D* CCLabelExtShadow::getTexture() const {
    return batch_ ? batch_->getTexture() : nullptr;
}

void CCLabelExtShadow::setTexture(gl::Texture2D* texture) {
    if (!batch_ || !texture) return;
    batch_->setTexture(texture);
    batch_->setContentSize(texture->getContentSize());
    setContentSize(texture->getContentSize());
    giveTexture(textLabel(), texture);
    for (int tag = 1; tag <= kStrokeCopies; ++tag) {
        Sprite* copy = copySprite(tag);
        if (!copy) continue;
        copy->setPosition(kDirections[tag - 1] * strokeSize_);
        giveTexture(copy, texture);
    }
    giveTexture(copySprite(kTagShadow), texture);
    setShadowOffset(shadowOffset_);
}

void CCLabelExtShadow::setString(const std::string& text) {
    string_ = text;
    LabelTTF* label = textLabel();
    if (!label) return;
    label->setFontName(fontName_);
    label->setFontSize(static_cast<float>(fontSize_));
    label->setDimensions(dimensions_);
    label->setHorizontalAlignment(hAlign_);
    label->setVerticalAlignment(vAlign_);
    // An empty text has no texture: a blank keeps the sprites' image.
    label->setString(text.empty() ? std::string(" ") : text);
    setTexture(batch_->getTexture());
}

void CCLabelExtShadow::setFontSize(float size) {
    if (LabelTTF* l = textLabel()) l->setFontSize(size);
}

void CCLabelExtShadow::setLableFlipX(bool flip) {
    if (LabelTTF* l = textLabel()) l->setFlipX(flip);
}
