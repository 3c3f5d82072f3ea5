#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

// One finger. Locations in view space are design points with y down; the
// GL location (y up) is what nodes use.
class Touch : public Object {
public:
    int getID() const { return id_; }
    Point getLocationInView() const { return point_; }
    Point getPreviousLocationInView() const { return prevPoint_; }
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getDelta() const { return getLocation() - getPreviousLocation(); }
    // The first call sets both locations; later ones keep the old as previous.
    void setTouchInfo(int id, float x, float y);

private:
    int id_ = 0;
    bool started_ = false;
    Point point_, prevPoint_;
};

// Accompanies the touches of one dispatch.
class Event : public Object {};

}  // namespace engine
