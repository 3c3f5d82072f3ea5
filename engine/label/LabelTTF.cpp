/*
 * Shows a text either as quads from the shared glyph atlas or as a sprite with a texture of its
 * own. A change of text or style goes to updateTexture, which drops the old result and then builds
 * atlas quads, renders a texture, or only measures the text and leaves it pending. draw finishes
 * pending work once the label is in sight and rebuilds quads whose atlas epoch has passed. The
 * cached layout feeds both ways of drawing, and showTexture is where a rendered texture reaches
 * the sprite or its batch node.
 */
#include "engine/label/LabelTTF.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/core/Matrix.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLState.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/gl/RenderConfig.h"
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

LabelTTF* LabelTTF::createRenderedWhenSeen(const std::string& text, const std::string& fontName, float fontSize,
                                           const Size& dimensions, TextHAlign hAlign) {
    auto* label = new LabelTTF();
    // Set before init, because initWithString already runs updateTexture, which reads the flag to
    // choose between rendering and measuring.
    label->renderWhenSeen_ = true;
    return createWithInit(label, [&](LabelTTF* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, hAlign, TextVAlign::Top);
    });
}

LabelTTF::LabelTTF() = default;
LabelTTF::~LabelTTF() {
    dropAtlasQuads();
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    // Starts as a sprite without a texture; updateTexture supplies picture and size, so it runs
    // last, when every style field is set.
    if (!initWithTexture(nullptr, Rect())) return false;
    string_ = text;
    fontName_ = fontName;
    // A negative or NaN size becomes 0, which updateTexture treats as nothing to draw.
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

// Lays the text out on the first ask and keeps the result. updateTexture discards it, so the
// returned reference must not be held across a change of text or style.
const gl::TextLayout& LabelTTF::getTextLayout() const {
    if (!layout_) layout_ = std::make_unique<gl::TextLayout>(gl::layoutText(string_, textStyle()));
    return *layout_;
}

// Turning the mode off renders a pending text at once, since the label would otherwise stay
// without glyphs until drawn in sight. Turning it on leaves what is already rendered alone.
void LabelTTF::setRenderedWhenSeen(bool on) {
    if (on == renderWhenSeen_) return;
    renderWhenSeen_ = on;
    if (!on && pending_) renderPending();
}

void LabelTTF::updateTexture() {
    // Layout, pending flag and atlas quads all describe the old text, so they go before anything
    // new is decided.
    layout_.reset();
    pending_ = false;
    dropAtlasQuads();
    const bool drawable = !string_.empty() && fontSize_ > 0;
    // Only measuring needs no usable atlas, hence the either-or. A label in a batch node skips
    // this block and gets a texture immediately.
    if (!batchNode_ && gl::hasContext() && drawable && (renderWhenSeen_ || gl::GlyphAtlas::isUsable())) {
        // Rendered when seen: measured now, laid out when first drawn.
        const Size box = renderWhenSeen_ ? gl::measureText(string_, textStyle()) : getTextLayout().size;
        // Sizes are whole pixels here. A box under one pixel in either direction falls through to
        // the texture path below.
        const int w = static_cast<int>(box.width), h = static_cast<int>(box.height);
        if (w > 0 && h > 0) {
            if (!renderWhenSeen_ && buildAtlasQuads()) return;
            if (renderWhenSeen_) {
                // The size the texture will have.
                setTexture(nullptr);
                // From pixels back to points: at content scale 2, a box of 101 x 40 pixels gives a
                // content size of 50.5 x 20.
                setTextureRect(Rect(), false, Size(static_cast<float>(w), static_cast<float>(h)) / gl::contentScale());
                pending_ = true;
                return;
            }
        }
    }
    gl::Texture2D* texture = nullptr;
    if (!string_.empty()) {
        if (fontSize_ > 0) texture = gl::Texture2D::createWithLayout(getTextLayout());
        if (!texture) logWarn("label: nothing rendered for a text of %zu bytes at size %g", string_.size(), fontSize_);
    }
    showTexture(texture);
}

// Renders the current text now, by atlas if possible and otherwise as one texture. draw also comes
// here when stale quads cannot be rebuilt, and setBatchNode when the label needs a texture of its
// own, so pending_ need not be set on entry.
void LabelTTF::renderPending() {
    pending_ = false;
    if (!batchNode_ && buildAtlasQuads()) return;
    // The layout the atlas could not take, rendered whole.
    gl::Texture2D* texture = gl::Texture2D::createWithLayout(getTextLayout());
    if (!texture) logWarn("label: nothing rendered for a text of %zu bytes at size %g", string_.size(), fontSize_);
    showTexture(texture);
}

// Drops the old quads first, so on false the label is out of atlas mode and the caller has to
// provide a texture. On true the sprite has no texture, and draw uses glyphQuads_ with glyphRuns_.
bool LabelTTF::buildAtlasQuads() {
    dropAtlasQuads();
    if (!gl::GlyphAtlas::isUsable()) return false;
    const gl::TextLayout& layout = getTextLayout();
    const Size size = layout.size / gl::contentScale();
    std::vector<gl::GlyphRun> runs;
    if (!gl::atlasQuads(layout, gl::contentScale(), flipX_, flipY_, &glyphQuads_, &runs)) {
        glyphQuads_.clear();
        return false;
    }
    // A run is a page and the number of successive quads that use it. Each entry holds its own
    // reference on the page, which dropAtlasQuads gives back.
    for (const gl::GlyphRun& r : runs) {
        r.page->retain();
        glyphRuns_.emplace_back(r.page, r.count);
    }
    // Remembered so that draw can tell when the atlas has moved on and these quads must be made
    // again.
    atlasEpoch_ = gl::GlyphAtlas::shared().epoch();
    atlas_ = true;
    Sprite::setTexture(nullptr);
    // As a new texture of the text would: premultiplied pages.
    blend_ = gl::kBlendPremultiplied;
    opacityModifyRGB_ = true;
    setTextureRect(Rect(), false, size);
    updateColor();
    return true;
}

void LabelTTF::dropAtlasQuads() {
    atlas_ = false;
    glyphQuads_.clear();
    for (auto& run : glyphRuns_) run.first->release();
    glyphRuns_.clear();
    safeRelease(ownTexture_);
}

// In atlas mode the sprite has no texture, so one is rendered from the layout on the first ask and
// retained here until dropAtlasQuads releases it. The label goes on drawing from the atlas.
gl::Texture2D* LabelTTF::getTexture() const {
    if (!atlas_) return texture_;
    if (!ownTexture_) {
        ownTexture_ = gl::Texture2D::createWithLayout(getTextLayout());
        if (ownTexture_) ownTexture_->retain();
    }
    return ownTexture_;
}

void LabelTTF::setTexture(gl::Texture2D* texture) {
    // A null texture leaves the atlas glyphs in place; only a real one replaces them.
    if (atlas_ && texture) dropAtlasQuads();
    Sprite::setTexture(texture);
}

void LabelTTF::setFlipX(bool flip) {
    if (flip == flipX_) return;
    Sprite::setFlipX(flip);
    // The flip is built into the quads by atlasQuads, so they are made again, after the sprite has
    // taken the new flag.
    if (atlas_) buildAtlasQuads();
}

void LabelTTF::setFlipY(bool flip) {
    if (flip == flipY_) return;
    Sprite::setFlipY(flip);
    if (atlas_) buildAtlasQuads();
}

// Glyph quads carry their own vertex colours beside the sprite's quad, so both are updated.
// buildAtlasQuads calls this too, as its quads are new.
void LabelTTF::updateColor() {
    Sprite::updateColor();
    const ccColor4B c = vertexColor();
    for (gl::Quad& q : glyphQuads_) q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = c;
}

void LabelTTF::showTexture(gl::Texture2D* texture) {
    dropAtlasQuads();
    // Inside a batch the texture goes to the batch node, which does the drawing; with nothing
    // rendered the batch keeps the texture it has.
    if (batchNode_) {
        if (texture) batchNode_->setTexture(texture);
    } else {
        Sprite::setTexture(texture);
    }
    if (texture)
        setTextureRect(Rect(Point(), texture->getContentSize()));
    else
        setTextureRect(Rect(), false, dimensions_);
}

// Projects the four corners of the content box to window pixels and tests their bounding
// rectangle. For a rotated label that rectangle is larger than the box, so the answer can be true
// for a label just out of view, which costs only an early render.
bool LabelTTF::isInSight() const {
    const Mat4 mvp = MatrixStack::currentMVP();
    const gl::PixelRect vp = gl::viewport();
    const Size s = getContentSize();
    float left = 0, right = 0, bottom = 0, top = 0;
    const Point corners[] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    for (size_t i = 0; i < std::size(corners); ++i) {
        const float* m = mvp.m;
        const Point& c = corners[i];
        // The matrix is column-major and the corners have z 0, so the third column is left out.
        const float w = m[3] * c.x + m[7] * c.y + m[15];
        if (!(w > 0)) return true;  // behind the eye: no cheap answer, draw it
        // Maps -1..1 onto the viewport: with x 0 and width 800, a projected 0.5 lands at (0.5 + 1)
        // * 0.5 * 800 = 600.
        const float x = vp.x + ((m[0] * c.x + m[4] * c.y + m[12]) / w + 1) * 0.5f * vp.width;
        const float y = vp.y + ((m[1] * c.x + m[5] * c.y + m[13]) / w + 1) * 0.5f * vp.height;
        // The first corner seeds the bounds; starting from the zeros would stretch the box to the
        // window's origin.
        if (i == 0 || x < left) left = x;
        if (i == 0 || x > right) right = x;
        if (i == 0 || y < bottom) bottom = y;
        if (i == 0 || y > top) top = y;
    }
    // Edges that merely touch count as outside, so a box with no width or height on the border is
    // not seen.
    auto outside = [&](const gl::PixelRect& r) {
        return right <= r.x || left >= r.x + r.width || top <= r.y || bottom >= r.y + r.height;
    };
    if (outside(vp)) return false;
    return !(gl::scissorEnabled() && outside(gl::scissorRect()));
}

void LabelTTF::draw() {
    if (pending_) {
        // The label stays pending, and the test is made again at the next draw.
        if (!isInSight()) return;
        renderPending();
    }
    // If the quads cannot be rebuilt against the changed atlas, renderPending falls back to a
    // texture, and the sprite path below draws it.
    if (atlas_ && atlasEpoch_ != gl::GlyphAtlas::shared().epoch() && !buildAtlasQuads()) renderPending();
    if (!atlas_) {
        Sprite::draw();
        return;
    }
    // World space on the CPU, as sprites do, so that all of it batches.
    worldQuads_ = glyphQuads_;
    const float* mv = MatrixStack::modelView().top().m;
    for (gl::Quad& q : worldQuads_) gl::transformQuad(q, mv);
    gl::GLProgram* program = programInSlot();
    const float* projection = MatrixStack::projection().top().m;
    // Runs lie one after another in the quads: with counts 5 and 3, the second run starts at quad
    // 5.
    size_t at = 0;
    for (const auto& [page, count] : glyphRuns_) {
        gl::batchQuads(worldQuads_.data() + at, count, page, program, blend_, projection);
        at += count;
    }
}

void LabelTTF::setBatchNode(SpriteBatchNode* batch) {
    // Goes first so that renderPending finds the batch node set, passes over the atlas and hands
    // the texture to the batch.
    Sprite::setBatchNode(batch);
    // A batch draws one texture: the label's own.
    if (batch && (pending_ || atlas_)) renderPending();
}

}  // namespace engine
