/*
 * Keeps one shared stack of clip rectangles and sets the director's scissor from its top. Each
 * entry is stored already intersected with the one below, so the top alone is the effective clip
 * and a pop only has to apply the new top. Every push needs its own pop, as ClipNode::visit() does
 * around its subtree.
 */
#include "engine/render/Clipping.h"

#include <cmath>
#include <vector>

#include "engine/core/Director.h"

namespace engine {

namespace {
std::vector<Rect>& clips() {
    static std::vector<Rect> stack;
    return stack;
}

void applyClip(const Rect& r) {
    Director* d = Director::instance();
    d->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    if (!d->isScissorEnabled()) d->setScissorEnabled(true);
}
}  // namespace

void pushClipRect(const Rect& worldPoints) {
    const Rect n = worldPoints.normalized();
    // Edges are rounded, not the width, so clips sharing an edge still meet: x 0.4 with width 10.2
    // gives edges 0 and 11.
    const float x0 = std::round(n.getMinX()), y0 = std::round(n.getMinY());
    const float x1 = std::round(n.getMaxX()), y1 = std::round(n.getMaxY());
    Rect r(x0, y0, x1 - x0, y1 - y0);
    auto& stack = clips();
    if (!stack.empty()) r = r.intersection(stack.back());
    stack.push_back(r);
    applyClip(r);
}

void popClipRect() {
    auto& stack = clips();
    if (stack.empty()) return;
    stack.pop_back();
    if (stack.empty())
        Director::instance()->setScissorEnabled(false);
    else
        applyClip(stack.back());
}

size_t clipDepth() { return clips().size(); }

Rect worldRectOfNode(const Node* node) {
    if (!node) return Rect();
    const Size& s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height)).normalized();
}

ClipNode* ClipNode::create(const Rect& rect) {
    return createWithInit(new ClipNode(), [&](ClipNode* c) {
        if (!c->init()) return false;
        c->setPosition(rect.origin);
        c->setContentSize(rect.size);
        return true;
    });
}

void ClipNode::visit() {
    if (!visible_) return;
    if (!clipsToBounds_) {
        Node::visit();
        return;
    }
    // A rotated node clips to its upright bounding box.
    pushClipRect(worldRectOfNode(this));
    Node::visit();
    popClipRect();
}

}  // namespace engine
