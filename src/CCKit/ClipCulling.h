#pragma once
// Scroll views draw only what shows through their clip: a list of a hundred
// cells costs the cells in view, not the hundred.
#include "engine/core/Node.h"

namespace kit_clip {

// Whether nothing node draws (its box and every visible box below it) meets
// the open clip; false without a clip, and for a subtree with a camera.
bool outsideClip(const engine::Node* node);

// node's drawing as the node tree's visit does it (children below zero, the
// node, the others) without its own visit override; the children of
// `cullParent` (node itself, or one of node's children drawn by the node
// tree's plain visit) that lie wholly outside the open clip are passed over.
void visitCulling(engine::Node* node, const engine::Node* cullParent);

}  // namespace kit_clip
