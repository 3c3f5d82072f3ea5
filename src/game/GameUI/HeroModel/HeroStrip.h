#pragma once
// The strip of hero heads along the top of the hero window's tabs.
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace hero_strip {

inline const engine::Rect kRect(8, 212, 464, 72);
inline const engine::Size kCellSize(50, 50);

// A cell of the strip: the head, and the name on a bar under it narrowed
// to the head's width less inset. The head, or null when it has no picture.
engine::Sprite* addHead(engine::Node* cell, const std::string& headImage, int generalId, const std::string& name,
                        float inset = 0);

}  // namespace hero_strip
