/*
 * Keeps a textured quad in node space in step with the sprite's texture, rect, flips and colour,
 * and queues it for drawing. The init methods end in initWithTexture() with a rect, which resets
 * the state and then uses the ordinary setters. A new rect or flip rebuilds positions and texture
 * coordinates; a new texture rebuilds coordinates and colours. When drawn, a copy of the quad is
 * moved to world space and queued, unless a batch node is set: then the batch fetches the quad
 * through worldQuad() and draw() does nothing.
 */
#include "engine/render/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Matrix.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/RenderConfig.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createWithInit(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return createWithInit(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWithInit(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(gl::Texture2D* texture) {
    return createWithInit(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(gl::Texture2D* texture, const Rect& rect) {
    // Refused here because initWithTexture() with a rect takes a null texture as a request for an
    // empty sprite.
    if (!texture) return nullptr;
    return createWithInit(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWithInit(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithInit(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() { anchorPoint_ = Point(0.5f, 0.5f); }

Sprite::~Sprite() { safeRelease(texture_); }

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(gl::Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

bool Sprite::initWithTexture(gl::Texture2D* texture, const Rect& rect) {
    if (!QuadColorNode::init()) return false;
    // Cleared before setTexture(), which would otherwise refuse any texture but the old batch's.
    batchNode_ = nullptr;
    flipX_ = flipY_ = false;
    // updateVertices() reads this offset, so one left from an earlier trimmed frame would shift
    // the new rectangle.
    unflippedOffsetFromCenter_ = Point();
    realColor_ = displayedColor_ = kColorWhite;
    realOpacity_ = displayedOpacity_ = 255;
    setAnchorPoint(Point(0.5f, 0.5f));
    quad_ = gl::makeQuad(Rect());
    // The texture comes before the rect because texture coordinates need its pixel size.
    // Coordinates computed here from the old rect are replaced by setTextureRect().
    setTexture(texture);
    setTextureRect(rect, false, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    gl::Texture2D* texture = file.empty() ? nullptr : gl::TextureCache::shared().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    gl::Texture2D* texture = file.empty() ? nullptr : gl::TextureCache::shared().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    // Sets up the sprite as if the frame were upright and untrimmed; setDisplayFrame() then
    // applies the rotation, offset and original size.
    if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
    if (!frame) {
        logWarn("sprite: no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// --- texture and rect

void Sprite::setTexture(gl::Texture2D* texture) {
    // SpriteBatchNode::collect() leaves out sprites of another texture and draw() is idle inside a
    // batch, so an accepted foreign texture would make the sprite disappear.
    if (batchNode_ && texture != batchNode_->getTexture()) {
        logWarn("sprite: a sprite in a batch node keeps the batch's texture");
        return;
    }
    if (texture == texture_) return;
    if (texture) texture->retain();
    safeRelease(texture_);
    texture_ = texture;
    // Replaces a blend function chosen through setBlendFunc(), so a custom one has to be set after
    // the texture. Setting the same texture again returns earlier and keeps it.
    blend_ = texture_ ? texture_->defaultBlendFunc() : gl::kBlendPremultiplied;
    opacityModifyRGB_ = !texture_ || texture_->hasPremultipliedAlpha();
    updateTextureCoords();
    updateColor();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // Has to precede updateVertices(), which places the rect within the content size. The rect's
    // size is that of the upright sprite even when the region is rotated.
    setContentSize(untrimmedSize);
    updateVertices();
    updateTextureCoords();
}

// Finds the lower-left corner of the trimmed rectangle inside the untrimmed one. With original
// size 100 x 80, rect 60 x 40 and offset (5, -10), the corner is (5 + 20, -10 + 20) = (25, 10),
// and the quad spans x 25 to 85. With flipX the offset becomes -5 and the span 15 to 75, the
// mirror image within the width of 100.
void Sprite::updateVertices() {
    Point offset = unflippedOffsetFromCenter_;
    if (flipX_) offset.x = -offset.x;
    if (flipY_) offset.y = -offset.y;
    offsetPosition_ = Point(offset.x + (contentSize_.width - rect_.size.width) / 2,
                            offset.y + (contentSize_.height - rect_.size.height) / 2);
    const float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
    const float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
    quad_.bl.vertices = {x1, y1, 0};
    quad_.br.vertices = {x2, y1, 0};
    quad_.tl.vertices = {x1, y2, 0};
    quad_.tr.vertices = {x2, y2, 0};
}

void Sprite::updateTextureCoords() {
    // Avoids a division by zero; the old coordinates stay until a usable texture is set.
    if (!texture_ || texture_->getPixelsWide() == 0 || texture_->getPixelsHigh() == 0) return;
    const float s = gl::contentScale();
    const float w = static_cast<float>(texture_->getPixelsWide());
    const float h = static_cast<float>(texture_->getPixelsHigh());
    const float x = rect_.origin.x * s, y = rect_.origin.y * s;
    // v = 0 is the picture's top row.
    if (rectRotated_) {
        // Lies turned clockwise: the sprite's top edge is the region's right edge.
        float left = x / w, right = (x + rect_.size.height * s) / w;
        // Width and height trade places in the texture. A 30 x 20 rect at (10, 40) in a 100 x 100
        // pixel texture at scale 1 covers u 0.1 to 0.3 and v 0.4 to 0.7.
        float top = y / h, bottom = (y + rect_.size.width * s) / h;
        // The sprite's horizontal axis runs along v here, so flipX exchanges top and bottom, and
        // flipY exchanges left and right.
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        quad_.bl.texCoords = {left, top};
        quad_.br.texCoords = {left, bottom};
        quad_.tl.texCoords = {right, top};
        quad_.tr.texCoords = {right, bottom};
    } else {
        float left = x / w, right = (x + rect_.size.width * s) / w;
        float top = y / h, bottom = (y + rect_.size.height * s) / h;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        quad_.bl.texCoords = {left, bottom};
        quad_.br.texCoords = {right, bottom};
        quad_.tl.texCoords = {left, top};
        quad_.tr.texCoords = {right, top};
    }
}

// --- frames

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Checked before any field changes, so a refused frame leaves the sprite as it was.
    if (batchNode_ && frame->getTexture() != batchNode_->getTexture()) {
        logWarn("sprite: a frame of another texture cannot be shown inside a batch node");
        return;
    }
    // Stored before setTextureRect(), which rebuilds the vertices from it.
    unflippedOffsetFromCenter_ = frame->getOffset();
    if (frame->getTexture() != texture_) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Original size is not compared, so two frames that differ only in it both count as displayed.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == unflippedOffsetFromCenter_;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    // Built from the sprite's current values, so changes made since the last setDisplayFrame() are
    // included; flips and colour are not part of a frame.
    return SpriteFrame::create(texture_, rect_, rectRotated_, unflippedOffsetFromCenter_, contentSize_);
}

void Sprite::applyAnimationFrame(Object* frame) {
    if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setDisplayFrame(f);
}

void Sprite::setFlipX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    // Positions change as well as coordinates, because the offset of a trimmed rectangle is
    // mirrored with the picture.
    updateVertices();
    updateTextureCoords();
}

void Sprite::setFlipY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    updateVertices();
    updateTextureCoords();
}

// --- colour

void Sprite::updateColor() {
    const ccColor4B c = vertexColor();
    quad_.tl.colors = quad_.bl.colors = quad_.tr.colors = quad_.br.colors = c;
}

void Sprite::setParent(Node* parent) {
    // Inside a batch node, or under a sprite drawn by one, the batch draws it.
    SpriteBatchNode* batch = dynamic_cast<SpriteBatchNode*>(parent);
    if (!batch)
        if (auto* sprite = dynamic_cast<Sprite*>(parent)) batch = sprite->getBatchNode();
    // With a null parent both casts give null, so a detached sprite leaves the batch together with
    // the sprites below it.
    setBatchNode(batch);
    QuadColorNode::setParent(parent);
}

void Sprite::setBatchNode(SpriteBatchNode* batch) {
    // The pointer is not retained; the batch's destructor clears it. The walk below goes down
    // through sprite children and stops at other nodes.
    batchNode_ = batch;
    for (Node* child : each<Node>(children_))
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(batch);
}

// --- drawing

gl::GLProgram* Sprite::programInSlot() const { return dynamic_cast<gl::GLProgram*>(getShaderProgram()); }

// Works on a copy so that quad_ stays in node space. The caller must already have this node's
// transform on top of the model-view stack.
gl::Quad Sprite::worldQuad() const {
    gl::Quad q = quad_;
    gl::transformQuad(q, MatrixStack::modelView().top().m);
    return q;
}

void Sprite::draw() {
    // Inside a batch the quad is gathered by the batch node, and queueing it here too would draw
    // it twice.
    if (!texture_ || batchNode_) return;
    const gl::Quad q = worldQuad();
    gl::batchQuad(q, texture_, programInSlot(), blend_, MatrixStack::projection().top().m);
}

}  // namespace engine
