/*
 * Converts view points to GL space through the director and tracks the previous point.
 */
#include "engine/core/Touch.h"

#include "engine/core/Director.h"

namespace engine {

Point Touch::getLocation() const { return Director::instance()->convertToGL(point_); }

Point Touch::getPreviousLocation() const { return Director::instance()->convertToGL(prevPoint_); }

void Touch::setTouchInfo(int id, float x, float y) {
    id_ = id;
    // Read point_ before the next line overwrites it.
    prevPoint_ = started_ ? point_ : Point(x, y);
    point_ = Point(x, y);
    started_ = true;
}

}  // namespace engine
