#pragma once
#include "engine/core/Node.h"

// True when the node and every ancestor up to the root are visible; kit
// widgets refuse touches otherwise.
inline bool isVisibleUpToRoot(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
