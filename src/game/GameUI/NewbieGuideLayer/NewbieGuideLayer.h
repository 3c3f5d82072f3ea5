#pragma once
#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"

namespace engine {
class Node;
}

// The tutorial overlay's process-wide state, as far as the kit widgets ask
// about it: the running guide id (0 or less: the tutorial is over).
class NewbieGuideLayer : public engine::Layer {
public:
    static NewbieGuideLayer* instance();
    static void freeInstance();

    virtual short getNoveiceGuideId() const { return noveiceGuideId_; }
    virtual void setNoveiceGuideId(short id) { noveiceGuideId_ = id; }
    bool getGuideIsEnd() const { return noveiceGuideId_ <= 0; }
    virtual short getSmallStep() const { return smallStep_; }
    virtual void setSmallStep(short step) { smallStep_ = step; }
    // True when guide id and small step are the current ones.
    bool checkGuideIndex(short id, short step) const { return noveiceGuideId_ == id && smallStep_ == step; }
    // Takes the current step's drawing off the screen (none yet).
    void removeCurGuide() { ++removedGuides_; }
    int removedGuideCount() const { return removedGuides_; }

    // The next step's target: a node, a rectangle centred on a point, or the
    // whole screen (null). Until the overlay draws steps they are only kept.
    struct GuideTarget {
        enum class Kind { None, Node, Rect, Screen } kind = Kind::None;
        const engine::Node* node = nullptr;  // not held; compare only
        engine::Point centre;
        engine::Size size;
    };
    void setGuideIndex(engine::Node* node);
    void setGuideIndex(const engine::Point& centre, const engine::Size& size);
    const GuideTarget& lastGuideTarget() const { return lastTarget_; }
    int guideTargetCount() const { return targets_; }

private:
    short noveiceGuideId_ = 0;
    short smallStep_ = 0;
    int removedGuides_ = 0;
    GuideTarget lastTarget_;
    int targets_ = 0;
};
