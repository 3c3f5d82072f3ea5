#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace core_test {

// A fresh director around each test; frames are run with explicit dt.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        engine::Director::instance()->reset();
        engine::AutoreleasePool::shared().drain();
    }

    engine::Director* director() const { return engine::Director::instance(); }

    // A running scene (one frame of dt 0 has switched to it).
    engine::Scene* runScene() {
        engine::Scene* s = engine::Scene::create();
        director()->runWithScene(s);
        director()->mainLoop(0);
        return s;
    }

    void frames(std::initializer_list<float> dts) {
        for (float dt : dts) director()->mainLoop(dt);
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }
};

// Counts live instances of T (a node or object type) for lifetime checks.
template <class Base>
struct Counted : Base {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

using Log = std::vector<std::string>;

}  // namespace core_test
