#pragma once
#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

// A horizontal bar stretched from a picture cut into three columns: the
// caps keep their width, the middle stretches; never narrower than the caps.
class CCStretchBox : public engine::Node {
public:
    static CCStretchBox* stretchBoxWithFile(const char* file, float width);
    // Fails for a null file, a missing picture or a negative width.
    virtual bool initWithFile(const char* file, float width);
    void resizeToWidth(float width);
    float getCapWidth() const { return cap_; }
    engine::Sprite* getMiddle() const { return middle_; }
    engine::Sprite* getRightCap() const { return right_; }

private:
    float cap_ = 0;
    engine::Sprite* left_ = nullptr;
    engine::Sprite* middle_ = nullptr;
    engine::Sprite* right_ = nullptr;
};
