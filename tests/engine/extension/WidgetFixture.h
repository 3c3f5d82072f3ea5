#pragma once
#include "engine/core/Scene.h"
#include "engine/render/RenderFixture.h"
#include "engine/textinput/Keyboard.h"
#include "engine/textinput/TypingDriver.h"

namespace widget_test {

// A running scene in null mode, the keyboard closed, pictures in the
// fixture's folder; touches and text go in through the typing driver.
class WidgetTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::Keyboard::shared().reset();
        scene_ = runScene();
    }
    void TearDown() override {
        engine::Keyboard::shared().reset();
        RenderTest::TearDown();
    }
    void frame() { engine::Director::instance()->mainLoop(0); }

    engine::Scene* scene_ = nullptr;
    textinput_test::TypingDriver keys;
};

}  // namespace widget_test
