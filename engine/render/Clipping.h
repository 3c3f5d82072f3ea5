#pragma once
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

namespace engine {

// Scissor clipping in world points (the director converts them to frame
// pixels). Clips nest: the scissor is the intersection of every open clip,
// and closing one restores the one around it, or switches scissoring off.

// Opens a clip: rect is normalised and its edges rounded to whole points.
void pushClipRect(const Rect& worldPoints);
// Closes the innermost clip.
void popClipRect();
// Open clips.
size_t clipDepth();

// The node's content rectangle (0, 0, width, height) in world points: the
// bounding box through every ancestor's position, scale (negative too) and
// rotation, normalised.
Rect worldRectOfNode(const Node* node);

// Draws its children clipped to its own rectangle in world points, wherever
// its ancestors move or scale it.
class ClipNode : public Node {
public:
    ENGINE_CREATE_FUNC(ClipNode)
    // A clip of rect: its position is the rect's origin and its content size
    // the rect's size.
    static ClipNode* create(const Rect& rect);

    bool getClipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }

    void visit() override;

private:
    bool clipsToBounds_ = true;
};

}  // namespace engine
