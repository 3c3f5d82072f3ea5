/*
 * Sizes a scene to the window and makes its position ignore the anchor.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() {
    ignoreAnchor_ = true;
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Scene::init() {
    setContentSize(Director::instance()->getWinSize());
    return true;
}

}  // namespace engine
