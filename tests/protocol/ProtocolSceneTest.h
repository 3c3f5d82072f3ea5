#pragma once
// A running scene with a fake clock for the dispatcher, the waiting overlay
// and the scene controller: the real dispatcher pumps the network service in
// the frame loop, and the alert's pictures are in the search folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderFixture.h"

class CCAlertLayer;

namespace protocol_test {

// Counts the touches that reach it (priority 0, below every overlay).
class TouchProbe : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(TouchProbe)
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class ProtocolSceneTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of at most 100 ms until ms have passed on the fake clock.
    void advance(double ms);
    void tap(float x, float y);
    // Queues a data reply (id >= 1) or an error reply (id <= 0, text in
    // its wide form) as the network service would.
    static void pushReply(int id, const std::string& body);
    static void pushError(int id, const std::string& text);
    // Every alert on the running scene, in child order.
    static std::vector<CCAlertLayer*> alerts();
    // Captions of an alert's buttons, left to right.
    static std::vector<std::string> captions(CCAlertLayer* alert);

    engine::FakeClock clock_;
    engine::ScopedClock scopedClock_{&clock_};
    engine::Scene* scene_ = nullptr;
    TouchProbe* probe_ = nullptr;

private:
    std::vector<std::string> savedPaths_;
};

}  // namespace protocol_test
