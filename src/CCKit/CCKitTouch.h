#pragma once
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

// True when the node and every ancestor up to the root are visible; kit
// widgets refuse touches otherwise.
inline bool isVisibleUpToRoot(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The clip rectangle of a kit widget: its origin in world space and its own
// size in whole points, laid out towards where its far corner lands, so a
// mirrored ancestor gives a normalised rectangle rather than one of negative
// extent.
engine::Rect scissorRectOf(const engine::Node* node);
// The same for the node's size placed at a point of its own space.
engine::Rect scissorRectOf(const engine::Node* node, const engine::Point& localOrigin);
