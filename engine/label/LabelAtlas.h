#pragma once
#include <string>
#include <vector>

#include "engine/gl/CharAtlas.h"
#include "engine/gl/Draw.h"
#include "engine/label/LabelProtocol.h"
#include "engine/render/QuadColorNode.h"

namespace engine {

namespace gl {
class Texture2D;
}

// A text of one-byte characters drawn from a picture cut into equal cells:
// row by row, left to right, in character-code order from the first
// character (so ':' follows '9'). Each character takes one cell of width;
// the content size is (cell width x characters, cell height) in points. All
// characters go out as quads of the one texture in a single draw call (and
// batch with sprites of the same texture). A character the picture has no
// cell for keeps its place and shows nothing.
class LabelAtlas : public QuadColorNode, public LabelProtocol {
public:
    // The picture through the search paths (or an absolute path); cells in
    // points. Null, with a log line, when the picture cannot be loaded or a
    // cell is empty.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, float itemWidth,
                              float itemHeight, unsigned char startChar);
    static LabelAtlas* createWithTexture(const std::string& text, gl::Texture2D* texture, float itemWidth,
                                         float itemHeight, unsigned char startChar);
    ~LabelAtlas() override;

    virtual bool initWithString(const std::string& text, gl::Texture2D* texture, float itemWidth,
                                float itemHeight, unsigned char startChar);

    using LabelProtocol::setString;
    void setString(const std::string& text) override;
    const std::string& getString() const override { return string_; }

    gl::Texture2D* getTexture() const { return texture_; }
    const gl::CharAtlas& getCharAtlas() const { return atlas_; }
    // Quads in node space, one per character that has a cell.
    const std::vector<gl::Quad>& getQuads() const { return quads_; }

    void setBlendFunc(const gl::BlendFunc& blend) { blend_ = blend; }
    const gl::BlendFunc& getBlendFunc() const { return blend_; }

    void draw() override;

protected:
    void updateQuads();
    void updateColor() override;

    std::string string_;
    gl::Texture2D* texture_ = nullptr;
    gl::CharAtlas atlas_;
    gl::BlendFunc blend_ = gl::kBlendPremultiplied;
    std::vector<gl::Quad> quads_;
    std::vector<gl::Quad> worldQuads_;
};

}  // namespace engine
