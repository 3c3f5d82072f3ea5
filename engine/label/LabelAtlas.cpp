/*
 * Turns a string of one-byte characters into textured quads and draws them. The factories end in
 * initWithString, which takes a reference on the texture and sets up the cell grid. It and
 * setString then rebuild the node-space quads through updateQuads, which finishes by colouring
 * them. draw transforms a copy, so the node-space quads stay valid from frame to frame.
 */
#include "engine/label/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/core/Matrix.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, float itemWidth,
                               float itemHeight, unsigned char startChar) {
    if (charMapFile.empty()) {
        logWarn("label atlas: no picture given");
        return nullptr;
    }
    gl::Texture2D* texture = gl::TextureCache::shared().addImage(charMapFile);
    if (!texture) {
        logWarn("label atlas: picture \"%s\" cannot be loaded", charMapFile.c_str());
        return nullptr;
    }
    return createWithTexture(text, texture, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::createWithTexture(const std::string& text, gl::Texture2D* texture, float itemWidth,
                                          float itemHeight, unsigned char startChar) {
    return createWithInit(new LabelAtlas(), [&](LabelAtlas* l) {
        return l->initWithString(text, texture, itemWidth, itemHeight, startChar);
    });
}

LabelAtlas::~LabelAtlas() { safeRelease(texture_); }

bool LabelAtlas::initWithString(const std::string& text, gl::Texture2D* texture, float itemWidth,
                                float itemHeight, unsigned char startChar) {
    // Written as !(x > 0) so that a NaN size is refused along with zero and negative ones.
    if (!texture || !(itemWidth > 0) || !(itemHeight > 0)) {
        logWarn("label atlas: a texture and cells of a positive size are needed");
        return false;
    }
    if (!QuadColorNode::init()) return false;
    // Retained before the old texture is released: when init runs again with the same texture,
    // releasing first could destroy it.
    texture->retain();
    safeRelease(texture_);
    texture_ = texture;
    blend_ = texture->defaultBlendFunc();
    opacityModifyRGB_ = texture->hasPremultipliedAlpha();
    atlas_ = gl::CharAtlas{texture->getContentSize(), Size(itemWidth, itemHeight), startChar};
    anchorPoint_ = Point(0, 0);
    string_ = text;
    updateQuads();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == string_) return;
    string_ = text;
    updateQuads();
}

void LabelAtlas::updateQuads() {
    quads_.clear();
    const Size cell = atlas_.cellSize;
    const Size picture = atlas_.pictureSize;
    for (size_t i = 0; i < string_.size(); ++i) {
        Rect r;
        // The cast keeps bytes from 128 up from turning negative where char is signed. A skipped
        // character adds no quad, so a quad's index need not be its character's index.
        if (!atlas_.rectForChar(static_cast<unsigned char>(string_[i]), &r)) continue;
        // Texture coordinates are fractions of the picture: a 16-wide cell at x 32 of a 160-wide
        // picture starts at 0.2 and is 0.1 wide.
        const Rect texRect(r.origin.x / picture.width, r.origin.y / picture.height, r.size.width / picture.width,
                           r.size.height / picture.height);
        quads_.push_back(gl::makeQuad(Rect(static_cast<float>(i) * cell.width, 0, cell.width, cell.height), texRect));
    }
    setContentSize(Size(cell.width * static_cast<float>(string_.size()), cell.height));
    updateColor();
}

void LabelAtlas::updateColor() {
    const ccColor4B c = vertexColor();
    for (gl::Quad& q : quads_) q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = c;
}

void LabelAtlas::draw() {
    if (quads_.empty()) return;
    // World space on the CPU, as sprites do, so that both batch together.
    worldQuads_ = quads_;
    const float* mv = MatrixStack::modelView().top().m;
    for (gl::Quad& q : worldQuads_) gl::transformQuad(q, mv);
    // The cast gives null when the node's program is not a gl::GLProgram.
    gl::batchQuads(worldQuads_.data(), worldQuads_.size(), texture_,
                   dynamic_cast<gl::GLProgram*>(getShaderProgram()), blend_, MatrixStack::projection().top().m);
}

}  // namespace engine
