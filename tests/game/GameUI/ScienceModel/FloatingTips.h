#pragma once
// The texts of the floating tips on the running scene, oldest first.
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/GameUI/common/TipsActionLayer.h"

namespace storage_test {

class FloatingTipsTest : public StorageTest {
protected:
    static std::vector<std::string> tips() {
        std::vector<std::string> out;
        for (engine::Node* child : engine::each<engine::Node>(engine::Director::instance()->getRunningScene()->getChildren()))
            if (dynamic_cast<TipsActionLayer*>(child)) {
                const auto t = texts(child);
                out.insert(out.end(), t.begin(), t.end());
            }
        return out;
    }
};

}  // namespace storage_test
