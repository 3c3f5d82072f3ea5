#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/gl/Text.h"
#include "engine/label/LabelProtocol.h"

namespace engine {
class LabelTTF;
class Sprite;
namespace gl {
class Texture2D;
}
}  // namespace engine

// A system-font text with a stroke (eight coloured copies around it) and a
// drop shadow (one more copy behind): ten labels of the text, drawn from the
// glyph atlas in one call. The text is centred on the node's origin.
class CCLabelExtShadow : public engine::Node, public engine::LabelProtocol {
public:
    static constexpr int kTagText = 22221;
    static constexpr int kTagShadow = 22222;
    static constexpr int kZText = 22;
    static constexpr int kStrokeCopies = 8;

    static CCLabelExtShadow* create(const char* text, const engine::Size& dimensions,
                                    engine::gl::TextHAlign hAlign, engine::gl::TextVAlign vAlign,
                                    const char* fontName, float fontSize);
    static CCLabelExtShadow* create(const char* text, const engine::Size& dimensions,
                                    engine::gl::TextHAlign hAlign, const char* fontName, float fontSize);
    static CCLabelExtShadow* create(const char* text, const char* fontName, float fontSize);

    virtual bool initWithString(const char* text, const engine::Size& dimensions,
                                engine::gl::TextHAlign hAlign, engine::gl::TextVAlign vAlign,
                                const char* fontName, float fontSize);

    virtual engine::ccColor3B getStrokeColor() const { return strokeColor_; }
    virtual void setStrokeColor(const engine::ccColor3B& colour);
    virtual engine::ccColor4B getShadowColor() const { return shadowColor_; }
    virtual void setShadowColor(const engine::ccColor4B& colour);
    virtual engine::ccColor3B getTextColor() const { return textColor_; }
    virtual void setTextColor(const engine::ccColor3B& colour);
    virtual float getStrokeSize() const { return strokeSize_; }
    // Used at the next texture change.
    virtual void setStrokeSize(float size) { strokeSize_ = size; }
    virtual engine::Size getShadowOffset() const { return shadowOffset_; }
    virtual void setShadowOffset(const engine::Size& offset);
    // The text's own texture (see LabelTTF::getTexture).
    virtual engine::gl::Texture2D* getTexture() const;
    // Puts the texture on every copy with its full rectangle.
    virtual void setTexture(engine::gl::Texture2D* texture);
    using engine::LabelProtocol::setString;
    // Renders the text anew with the stored font, size, dimensions and
    // alignments.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return string_; }
    // The text sprite only; the copies keep their image until setString.
    virtual void setFontSize(float size);

    void setLableFlipX(bool flip);
    // Used by the next setString.
    void setDimensions(const engine::Size& dimensions) { dimensions_ = dimensions; }
    const engine::Size& getDimensions() const { return dimensions_; }
    const std::string& getFontName() const { return fontName_; }
    int getFontSize() const { return fontSize_; }

    // Offset of stroke copy tag (1 to 8) at stroke size 1.
    static engine::Point strokeDirection(int tag);

private:
    engine::LabelTTF* textLabel() const;
    engine::LabelTTF* copySprite(int tag) const;
    // Stroke copies at the stroke size, the shadow at its offset.
    void placeCopies();

    engine::ccColor3B strokeColor_ = engine::kColorBlack;
    engine::ccColor4B shadowColor_{0, 0, 0, 255};
    engine::ccColor3B textColor_ = engine::kColorWhite;
    float strokeSize_ = 0.1f;
    engine::Size shadowOffset_;
    engine::Node* parts_ = nullptr;  // the text, its copies and shadow
    std::string string_;
    std::string fontName_;
    int fontSize_ = 0;
    engine::Size dimensions_;
    engine::gl::TextHAlign hAlign_ = engine::gl::TextHAlign::Center;
    engine::gl::TextVAlign vAlign_ = engine::gl::TextVAlign::Center;
};
