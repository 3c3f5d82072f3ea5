#pragma once
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderFixture.h"

namespace kit_test {

// A running scene on a 480 x 320 frame (one pixel per point), a fake clock,
// touches in GL points through the director and frames with explicit dt.
class KitTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void cancel(float x, float y, int id = 0);
    // Advances the fake clock by ms, then runs one frame of that length.
    void wait(double ms);
    // down, then up at the same point.
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // A square picture of one colour, "name" in the search folder.
    void picture(const std::string& name, int w, int h) { writePicture(name, w, h, {255, 255, 255, 255}); }

    engine::FakeClock clock_;
    engine::ScopedClock scopedClock_{&clock_};
    engine::Scene* scene_ = nullptr;
};

}  // namespace kit_test
