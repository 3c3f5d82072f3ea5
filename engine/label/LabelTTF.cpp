#include "engine/label/LabelTTF.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/gl/Texture2D.h"
#include "engine/render/SpriteBatchNode.h"

namespace engine {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlign::Center, TextVAlign::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlign hAlign) {
    return create(text, fontName, fontSize, dimensions, hAlign, TextVAlign::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    return createWithInit(new LabelTTF(), [&](LabelTTF* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign);
    });
}

LabelTTF::LabelTTF() = default;
LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    if (!initWithTexture(nullptr, Rect())) return false;
    string_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize > 0 ? fontSize : 0;
    dimensions_ = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == string_) return;
    string_ = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    if (!(fontSize > 0)) fontSize = 0;
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    const Size d(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    if (d == dimensions_) return;
    dimensions_ = d;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlign a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlign a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    updateTexture();
}

gl::TextStyle LabelTTF::textStyle() const {
    return gl::TextStyle::inPoints(fontName_, fontSize_, dimensions_, hAlign_, vAlign_);
}

const gl::TextLayout& LabelTTF::getTextLayout() const {
    if (!layout_) layout_ = std::make_unique<gl::TextLayout>(gl::layoutText(string_, textStyle()));
    return *layout_;
}

void LabelTTF::updateTexture() {
    layout_.reset();
    gl::Texture2D* texture = nullptr;
    if (!string_.empty()) {
        if (fontSize_ > 0) texture = gl::Texture2D::createWithString(string_, textStyle());
        if (!texture) logWarn("label: nothing rendered for a text of %zu bytes at size %g", string_.size(), fontSize_);
    }
    if (batchNode_) {
        if (texture) batchNode_->setTexture(texture);
    } else {
        setTexture(texture);
    }
    if (texture)
        setTextureRect(Rect(Point(), texture->getContentSize()));
    else
        setTextureRect(Rect(), false, dimensions_);
}

}  // namespace engine
