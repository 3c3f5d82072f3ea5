#pragma once
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// The intro and role creation of a new player. For now only a layer saying
// that the intro comes later.
class CreateRoleScene : public engine::Layer {
public:
    static constexpr int kTagInScene = 100000;

    ENGINE_CREATE_FUNC(CreateRoleScene)
    bool init() override;
    // A new autoreleased scene holding the layer at tag 100000.
    static engine::Scene* scene();
};
