#pragma once
#include "engine/base/Object.h"
#include "engine/core/Matrix.h"

namespace engine {

// Per-node view (eye, center, up) applied around the node's anchor; the
// orbit-camera action moves the eye on a sphere around the center.
class Camera : public Object {
public:
    Camera() { restore(); }
    // Eye on +z at a tiny distance, looking at the origin: no visible change.
    void restore();
    void setEye(const Vec3& eye);
    void setCenter(const Vec3& center);
    void setUp(const Vec3& up);
    const Vec3& getEye() const { return eye_; }
    const Vec3& getCenter() const { return center_; }
    const Vec3& getUp() const { return up_; }
    // Changed since the last restore().
    bool isDirty() const { return dirty_; }
    Mat4 viewMatrix() const { return Mat4::lookAt(eye_, center_, up_); }
    // Default distance of the eye from the center.
    static float getZEye();

private:
    Vec3 eye_, center_, up_;
    bool dirty_ = false;
};

}  // namespace engine
