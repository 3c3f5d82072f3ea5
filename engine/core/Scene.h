#pragma once
#include "engine/core/Node.h"

namespace engine {

// Root of what the director shows: window-sized, anchor ignored for position.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    Scene();
    bool init() override;
};

}  // namespace engine
