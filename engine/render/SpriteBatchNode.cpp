/*
 * Draws a tree of sprites that share a texture by gathering their world-space quads and submitting
 * them together. visit() walks the children through collect(), which fills quads_, and draw() then
 * passes the list on. The children's own visit() and draw() are not called, so a sprite
 * contributes just its worldQuad(). The batch and its sprites must agree on the texture:
 * addChild() checks this, and setTexture() passes a new one down.
 */
#include "engine/render/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/core/Matrix.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    return createWithInit(new SpriteBatchNode(), [&](SpriteBatchNode* b) { return b->initWithFile(file, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(gl::Texture2D* texture, unsigned capacity) {
    return createWithInit(new SpriteBatchNode(),
                          [&](SpriteBatchNode* b) { return b->initWithTexture(texture, capacity); });
}

SpriteBatchNode::~SpriteBatchNode() {
    // Children may outlive the batch (held elsewhere): they draw alone then.
    for (Node* child : each<Node>(children_))
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(nullptr);
    safeRelease(texture_);
}

bool SpriteBatchNode::initWithTexture(gl::Texture2D* texture, unsigned capacity) {
    if (!texture || !Node::init()) return false;
    // Retained before the release so that initialising again with the same texture cannot destroy
    // it in between.
    texture->retain();
    safeRelease(texture_);
    texture_ = texture;
    blend_ = texture->defaultBlendFunc();
    // Starting from zero makes the requested capacity win, since growth from 0 gives only 1 * 4 /
    // 3 = 1.
    capacity_ = 0;
    ensureCapacity(capacity == 0 ? kDefaultCapacity : capacity);
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    gl::Texture2D* texture = file.empty() ? nullptr : gl::TextureCache::shared().addImage(file);
    return texture && initWithTexture(texture, capacity);
}

void SpriteBatchNode::setTexture(gl::Texture2D* texture) {
    if (!texture || texture == texture_) return;
    texture->retain();
    safeRelease(texture_);
    // Must change before the sprites are told, because Sprite::setTexture() compares the new
    // texture with the batch's. The walk also passes through nodes that are not sprites, to reach
    // sprites below them.
    texture_ = texture;
    blend_ = texture->defaultBlendFunc();
    // The sprites accept it: it is the batch's texture now.
    auto give = [&](auto&& self, Node* n) -> void {
        for (Node* child : each<Node>(n->getChildren())) {
            if (auto* s = dynamic_cast<Sprite*>(child)) s->setTexture(texture);
            self(self, child);
        }
    };
    give(give, this);
}

void SpriteBatchNode::ensureCapacity(unsigned needed) {
    if (needed <= capacity_) return;
    // Grows by about a third to spare repeated reallocations: needing 30 with capacity 29 gives 30
    // * 4 / 3 = 40. A larger need, such as 100, is taken as it is.
    unsigned grown = (capacity_ + 1) * 4 / 3;
    capacity_ = grown > needed ? grown : needed;
    quads_.reserve(capacity_);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    // A null child fails the cast as well and is refused in the same way.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        logWarn("batch node: only sprites can be added");
        return;
    }
    if (sprite->getTexture() != texture_) {
        logWarn("batch node: a sprite of another texture is refused");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // Counts direct children only; visit() makes up for sprites deeper down once their quads are
    // known.
    ensureCapacity(getChildrenCount());
}

// Appends quads in drawing order: children with negative z, the node itself, then the remaining
// children. An invisible node hides its whole subtree. The split relies on the children being
// sorted by z, as the first loop stops at the first non-negative one.
void SpriteBatchNode::collect(Node* node) {
    if (!node->isVisible()) return;
    MatrixStack& mv = MatrixStack::modelView();
    mv.push();
    node->transform();
    const Array* children = node->getChildren();
    unsigned i = 0;
    for (; i < children->count(); ++i) {
        auto* child = static_cast<Node*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0) break;
        collect(child);
    }
    auto* sprite = dynamic_cast<Sprite*>(node);
    // worldQuad() reads the matrix that transform() has just set up. A node that adds no quad
    // still has its children visited.
    if (sprite && sprite->getTexture() == texture_) quads_.push_back(sprite->worldQuad());
    for (; i < children->count(); ++i) collect(static_cast<Node*>(children->objectAtIndex(i)));
    mv.pop();
}

void SpriteBatchNode::visit() {
    if (!visible_) return;
    MatrixStack& mv = MatrixStack::modelView();
    mv.push();
    transform();
    // Clearing a vector keeps its storage, so later frames reuse the reserved memory.
    quads_.clear();
    for (Node* child : each<Node>(children_)) collect(child);
    ensureCapacity(static_cast<unsigned>(quads_.size()));
    draw();
    mv.pop();
}

void SpriteBatchNode::draw() {
    if (quads_.empty() || !texture_) return;
    gl::batchQuads(quads_.data(), quads_.size(), texture_, dynamic_cast<gl::GLProgram*>(getShaderProgram()), blend_,
                   MatrixStack::projection().top().m);
}

}  // namespace engine
