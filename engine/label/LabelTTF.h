#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/Draw.h"

#include "engine/gl/Text.h"
#include "engine/label/LabelProtocol.h"
#include "engine/render/Sprite.h"

namespace engine {

using TextHAlign = gl::TextHAlign;
using TextVAlign = gl::TextVAlign;

// A system-font text shown as a sprite. With a GL context its glyphs come
// from the shared glyph atlas (gl::GlyphAtlas), so consecutive labels draw
// in one call per atlas page; a text whose glyphs touch or overlap, and a
// label inside a batch node, get their own texture instead, which looks the
// same. Sizes are in points: the text renders
// at size x content scale pixels and the content size is the texture's size
// in points. Dimensions (0, 0): one line per "\n", as wide as the text;
// (w, 0): wrapped at w (between words and CJK characters) and as tall as the
// lines; (w, h): a box of that size with the text aligned in it.
//
// The text is rendered again only when the text, font, size, dimensions or
// an alignment change. An empty text has no texture and the dimensions as
// its size. Without a GL context the texture still has its size, so the
// metrics and line breaks are the same.
class LabelTTF : public Sprite, public LabelProtocol {
public:
    // One line, centred horizontally, top-aligned in its box.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlign hAlign);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign);
    // The same, rendered when seen (setRenderedWhenSeen) from the start.
    static LabelTTF* createRenderedWhenSeen(const std::string& text, const std::string& fontName, float fontSize,
                                            const Size& dimensions, TextHAlign hAlign);
    LabelTTF();
    ~LabelTTF() override;

    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign);

    using LabelProtocol::setString;
    void setString(const std::string& text) override;
    const std::string& getString() const override { return string_; }

    const std::string& getFontName() const { return fontName_; }
    void setFontName(const std::string& fontName);
    float getFontSize() const { return fontSize_; }
    void setFontSize(float fontSize);
    const Size& getDimensions() const { return dimensions_; }
    void setDimensions(const Size& dimensions);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setHorizontalAlignment(TextHAlign a);
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    void setVerticalAlignment(TextVAlign a);

    // On: with a GL context, the texture is rendered when the label is first
    // drawn where it can be seen (inside the viewport and the scissor box),
    // not when the text changes; the size is known at once from the layout
    // and getTexture() is null until then. For long pages of texts of which
    // few are in view. Off by default; a label in a batch node renders at once.
    // Turned on, it applies from the next change of the text or style.
    void setRenderedWhenSeen(bool on);
    bool isRenderedWhenSeen() const { return renderWhenSeen_; }

    // The text's own texture (rendered on first ask for a label drawn from
    // the atlas); null while nothing is rendered.
    gl::Texture2D* getTexture() const;
    // A texture set from outside is shown instead of the atlas' glyphs.
    void setTexture(gl::Texture2D* texture) override;
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;
    // Drawn from the glyph atlas (no texture of its own).
    bool isDrawnFromAtlas() const { return atlas_; }

    void draw() override;
    void setBatchNode(SpriteBatchNode* batch) override;

    // The text's layout in pixels (lines, their ranges and positions).
    const gl::TextLayout& getTextLayout() const;
    // The style the texture is rendered with (pixels).
    gl::TextStyle textStyle() const;

protected:
    // Renders the text and shows the new texture; inside a batch node the
    // batch takes it, so that the label keeps drawing there.
    void updateTexture();
    // Shows the rendered text (null: nothing rendered) at its size.
    void showTexture(gl::Texture2D* texture);
    void renderPending();
    // The glyphs as atlas quads; false when the text needs its own texture.
    bool buildAtlasQuads();
    void dropAtlasQuads();
    void updateColor() override;
    // Some of the label's box falls inside the viewport and scissor box.
    bool isInSight() const;

    std::string string_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Center;
    TextVAlign vAlign_ = TextVAlign::Top;
    mutable std::unique_ptr<gl::TextLayout> layout_;  // made when asked for
    bool renderWhenSeen_ = false;
    bool pending_ = false;  // sized, its texture not rendered yet
    bool atlas_ = false;    // drawn from the glyph atlas
    unsigned atlasEpoch_ = 0;
    std::vector<gl::Quad> glyphQuads_;  // node space
    std::vector<gl::Quad> worldQuads_;
    std::vector<std::pair<gl::Texture2D*, size_t>> glyphRuns_;  // pages retained
    mutable gl::Texture2D* ownTexture_ = nullptr;  // rendered when asked for in atlas mode
};

}  // namespace engine
