#pragma once
// The boxes on the screen of the texts a node shows, for checks that every
// caption stays inside its room and clear of the others.
#include <string>
#include <vector>

#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/label/LabelTTF.h"

namespace text_boxes {

struct TextBox {
    std::string text;
    engine::Rect box;  // window points, origin bottom left
};

// A node's box in the window; a shadow label's text is centred on its origin.
inline engine::Rect worldBox(engine::Node* n) {
    const engine::Size s = n->getContentSize();
    const bool centred = dynamic_cast<CCLabelExtShadow*>(n) != nullptr;
    const engine::Point o = centred ? engine::Point(-s.width / 2, -s.height / 2) : engine::Point();
    const engine::Point a = n->convertToWorldSpace(o);
    const engine::Point b = n->convertToWorldSpace(o + engine::Point(s.width, s.height));
    return engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

// Every shown, non-empty text under root (a shadow label counts once), in
// tree order, leaving out the node skip and what it holds.
inline void collect(engine::Node* n, const engine::Node* skip, std::vector<TextBox>& out) {
    if (!n || n == skip || !n->isVisible()) return;
    if (auto* shadow = dynamic_cast<CCLabelExtShadow*>(n)) {
        if (!shadow->getString().empty()) out.push_back({shadow->getString(), worldBox(n)});
        return;
    }
    if (auto* label = dynamic_cast<engine::LabelTTF*>(n)) {
        if (!label->getString().empty()) out.push_back({label->getString(), worldBox(n)});
        return;
    }
    for (engine::Node* c : engine::each<engine::Node>(n->getChildren())) collect(c, skip, out);
}

inline std::vector<TextBox> texts(engine::Node* root, const engine::Node* skip = nullptr) {
    std::vector<TextBox> out;
    collect(root, skip, out);
    return out;
}

inline bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.01f) {
    return inner.origin.x >= outer.origin.x - slack && inner.origin.y >= outer.origin.y - slack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + slack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + slack;
}

inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

}  // namespace text_boxes
