/*
 * Moves a camera's eye along a spherical path. Init stores the starting radius and angles with
 * their changes, startWithTarget captures the point to circle, and update turns progress t into an
 * eye position. startWithTarget must therefore come before update.
 */
#include "engine/core/ActionCamera.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Node.h"

namespace engine {

OrbitCamera* OrbitCamera::create(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    return createWithInit(new OrbitCamera(), [&](OrbitCamera* a) {
        return a->initWithDuration(d, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

bool OrbitCamera::initWithDuration(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX) {
    radius_ = radius;
    deltaRadius_ = deltaRadius;
    angleZ_ = angleZ;
    deltaAngleZ_ = deltaAngleZ;
    angleX_ = angleX;
    deltaAngleX_ = deltaAngleX;
    return ActionInterval::initWithDuration(d);
}

OrbitCamera* OrbitCamera::copy() const {
    auto* a = new OrbitCamera();
    a->initWithDuration(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
    return a;
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read once per start, so a center moved during the run doesn't shift the orbit.
    center_ = target->getCamera()->getCenter();
}

void OrbitCamera::update(float t) {
    if (!target_) return;
    // The radius is a multiple of Camera::getZEye(): radius 1 with delta 0.5 ends at 1.5 times
    // that distance.
    const float r = (radius_ + deltaRadius_ * t) * Camera::getZEye();
    const float za = degreesToRadians(angleZ_ + deltaAngleZ_ * t);
    const float xa = degreesToRadians(angleX_ + deltaAngleX_ * t);
    // Angle Z 0 puts the eye along +z from the center; Z 90 with X 0 puts it along +x.
    const Vec3 eye{std::sin(za) * std::cos(xa) * r + center_.x, std::sin(za) * std::sin(xa) * r + center_.y,
                   std::cos(za) * r + center_.z};
    target_->getCamera()->setEye(eye);
}

}  // namespace engine
