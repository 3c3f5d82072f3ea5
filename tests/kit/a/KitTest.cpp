/*
 * Drives a running scene by hand for the kit tests: touches go in through the director's own
 * handlers, and time passes only when a test calls wait().
 */
#include "KitTest.h"

#include "engine/base/Object.h"

using namespace engine;

namespace kit_test {

namespace {
void send(void (Director::*fn)(int, const int[], const float[], const float[]), float x, float y, int id) {
    const int ids[] = {id};
    const float xs[] = {x};
    // Tests give y upwards from the bottom and the director takes it downwards from the top, so y
    // = 5 is sent as 315.
    const float ys[] = {320 - y};
    (Director::instance()->*fn)(1, ids, xs, ys);
}
}  // namespace

void KitTest::SetUp() {
    RenderTest::SetUp();
    Director::instance()->setFrameSize(480, 320);
    scene_ = Scene::create();
    Director::instance()->runWithScene(scene_);
    // A frame of zero length makes the new scene the running one before the test body starts.
    Director::instance()->mainLoop(0);
}

void KitTest::TearDown() { RenderTest::TearDown(); }

void KitTest::down(float x, float y, int id) { send(&Director::handleTouchesBegin, x, y, id); }
void KitTest::move(float x, float y, int id) { send(&Director::handleTouchesMove, x, y, id); }
void KitTest::up(float x, float y, int id) { send(&Director::handleTouchesEnd, x, y, id); }
void KitTest::cancel(float x, float y, int id) { send(&Director::handleTouchesCancel, x, y, id); }

void KitTest::wait(double ms) {
    // The clock and the frame's dt must move together: wait(500) adds 500000 microseconds and runs
    // a frame of 0.5 s.
    clock_.advanceMicros(static_cast<int64_t>(ms * 1000));
    Director::instance()->mainLoop(static_cast<float>(ms / 1000));
}

}  // namespace kit_test
