#pragma once
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// The login screen. For now only the scene the logout returns to; the
// panels come with the login shell.
class LoginScene : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LoginScene)
    // A new autoreleased scene holding one login layer.
    static engine::Scene* scene();
};
