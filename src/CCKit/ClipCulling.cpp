/*
 * Draws a node's subtree while passing over children that cannot show through the open scissor
 * rectangle. The outsideClip functions test a subtree's boxes in world space, and visitCulling
 * uses that test on the children of one chosen node, cullParent. The clip must already be open on
 * the Director when visitCulling runs; with the scissor disabled nothing is skipped.
 */
#include "CCKit/ClipCulling.h"

#include <typeinfo>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Matrix.h"

using namespace engine;

namespace kit_clip {

namespace {

bool meetsClip(const Node* n, const AffineTransform& parentToWorld, const Rect& clip) {
    if (!n->isVisible()) return false;
    // Under a camera no box is tested: the node simply counts as showing.
    if (n->hasCamera()) return true;
    const AffineTransform toWorld = n->nodeToParentTransform().concat(parentToWorld);
    const Size& s = n->getContentSize();
    if (toWorld.applyToRect(Rect(0, 0, s.width, s.height)).intersectsRect(clip)) return true;
    // Children may stick out of their parent's box, so a miss above does not settle the matter for
    // the subtree.
    for (const Node* child : each<Node>(n->getChildren()))
        if (meetsClip(child, toWorld, clip)) return true;
    return false;
}

bool outsideClip(const Node* node, const AffineTransform& parentToWorld) {
    const Director* d = Director::instance();
    return d->isScissorEnabled() && !meetsClip(node, parentToWorld, d->getScissorRect());
}

// Classes drawn by the node tree's own visit.
bool plainVisit(const Node* n) {
    // The match is on the exact type, because a subclass may override visit and visitCulling would
    // bypass that override.
    const std::type_info& t = typeid(*n);
    return t == typeid(Node) || t == typeid(Layer) || t == typeid(LayerColor);
}

}  // namespace

bool outsideClip(const Node* node) {
    if (!node) return false;
    const Node* parent = node->getParent();
    return outsideClip(node, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
}

void visitCulling(Node* node, const Node* cullParent) {
    if (!node || !node->isVisible()) return;
    MatrixStack& mv = MatrixStack::modelView();
    mv.push();
    node->transform();
    RetainGuard<Node> keep(node);
    const bool culls = node == cullParent;
    const AffineTransform toWorld = culls ? node->nodeToWorldTransform() : AffineTransform::identity();
    // A draw or a visit may change the tree: a retained copy of the children,
    // each visited while it is still a child.
    std::vector<Object*> children = node->getChildren()->data();
    for (Object* o : children) o->retain();
    bool drawn = false;
    for (Object* o : children) {
        auto* child = static_cast<Node*>(o);
        if (child->getParent() != node) continue;
        // The node draws just before the first child at z 0 or above, which relies on children
        // being sorted by z. This stands ahead of the culling test so that a culled child still
        // triggers the draw in its place.
        if (!drawn && child->getZOrder() >= 0) {
            node->draw();
            drawn = true;
        }
        if (culls && outsideClip(child, toWorld)) continue;
        // The recursion goes one level down at most: inside it node is cullParent, and its
        // children are drawn by their own visit.
        if (child == cullParent && plainVisit(child))
            visitCulling(child, cullParent);
        else
            child->visit();
    }
    if (!drawn) node->draw();
    for (Object* o : children) o->release();
    mv.pop();
}

}  // namespace kit_clip
