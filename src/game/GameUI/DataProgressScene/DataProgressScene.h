#pragma once
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// The loading scene that follows a successful login. For now only the scene
// the login opens; the loading itself comes with the loading screen.
class DataProgressScene : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(DataProgressScene)
    // A new autoreleased scene holding one loading layer.
    static engine::Scene* scene();
};
