#pragma once
#include "engine/core/ActionInterval.h"
#include "engine/core/Matrix.h"

namespace engine {

// Moves the eye of the node's camera on a sphere around its center (card
// flips): radius and angles in degrees, each with its change over the
// duration. Angle Z is measured from the +z axis, angle X around it.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    bool initWithDuration(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);
    OrbitCamera* copy() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float radius_ = 0, deltaRadius_ = 0;
    float angleZ_ = 0, deltaAngleZ_ = 0;
    float angleX_ = 0, deltaAngleX_ = 0;
    Vec3 center_;
};

}  // namespace engine
