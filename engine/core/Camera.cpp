/*
 * Stores a view as eye, center and up; each setter marks it dirty, even for unchanged values, and
 * only restore() clears the mark.
 */
#include "engine/core/Camera.h"

#include <cfloat>

namespace engine {

float Camera::getZEye() { return FLT_EPSILON; }

void Camera::restore() {
    eye_ = {0, 0, getZEye()};
    center_ = {0, 0, 0};
    up_ = {0, 1, 0};
    dirty_ = false;
}

void Camera::setEye(const Vec3& eye) {
    eye_ = eye;
    dirty_ = true;
}

void Camera::setCenter(const Vec3& center) {
    center_ = center;
    dirty_ = true;
}

void Camera::setUp(const Vec3& up) {
    up_ = up;
    dirty_ = true;
}

}  // namespace engine
