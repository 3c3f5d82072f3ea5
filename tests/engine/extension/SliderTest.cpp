/*
 * Drives a slider with touches and direct value changes on a running scene, and checks the value
 * it ends with and the events it sends. Tests that need a working slider build it through one
 * helper, which sets the range before it registers the fixture's listener, so the listener records
 * only changes made afterwards. Touches map linearly along the 200-point track that starts at x =
 * 100: with a range of 0 to 100, a touch at x = 150 gives 25.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WidgetFixture.h"
#include "engine/extension/ControlSlider.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

// A target of the slider's event, through the selector form.
struct Listener : Object {
    // Kept in the order of the events, so a repeated or missing event fails a comparison as well
    // as a wrong value.
    std::vector<float> values;
    void valueChanged(Object* sender, unsigned event) {
        if (event == kControlEventValueChanged)
            values.push_back(static_cast<ControlSlider*>(sender)->getValue());
    }
};

class SliderTest : public widget_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // 200 x 20 points at the content scale 2.
        writePicture("track.png", 400, 40, {40, 40, 40, 255});
        writePicture("progress.png", 400, 40, {0, 200, 0, 255});
        writePicture("thumb.png", 40, 40, {255, 255, 255, 255});
    }
    // Lower-left corner at (100, 150): x 100..300, y 150..170.
    ControlSlider* addSlider(float minimum, float maximum) {
        ControlSlider* s = ControlSlider::create("track.png", "progress.png", "thumb.png");
        s->setAnchorPoint(Point(0, 0));
        s->setPosition(100, 150);
        s->setMinimumValue(minimum);
        s->setMaximumValue(maximum);
        s->addTargetWithActionForControlEvents(&listener, controlSelector(&Listener::valueChanged),
                                               kControlEventValueChanged);
        scene_->addChild(s);
        return s;
    }
    Listener listener;
};

TEST_F(SliderTest, MissingPictureMakesNoSlider) {
    EXPECT_EQ(ControlSlider::create("track.png", "missing.png", "thumb.png"), nullptr);
}

TEST_F(SliderTest, DragMovesTheThumbAndEveryChangeIsSent) {
    ControlSlider* s = addSlider(0, 100);
    EXPECT_EQ(s->getContentSize(), Size(200, 20));
    EXPECT_EQ(s->getTouchPriority(), -128);
    keys.drag(Point(150, 160), Point(250, 160), 2);
    EXPECT_FLOAT_EQ(s->getValue(), 75);
    // Began at 25, moved to 50 and 75; the end at 75 changes nothing.
    EXPECT_EQ(listener.values, (std::vector<float>{25, 50, 75}));
    // The thumb is placed in the slider's own coordinates: 0.75 * 200 = 150 points, not the
    // touch's x of 250.
    EXPECT_FLOAT_EQ(s->getThumbSprite()->getPositionX(), 150);
    EXPECT_FLOAT_EQ(s->getProgressSprite()->getContentSize().width, 150);

    // Dragged past the end, the value stays at the maximum.
    keys.drag(Point(290, 165), Point(400, 120), 3);
    // The drag began at 95 and left the slider to the right and below, yet it is still followed; x
    // = 400 would give 150 without the limit.
    EXPECT_FLOAT_EQ(s->getValue(), 100);
    EXPECT_FLOAT_EQ(listener.values.back(), 100);
}

TEST_F(SliderTest, SliderThatCannotTakeTheTouchDoesNothing) {
    const std::vector<std::pair<const char*, std::function<void(ControlSlider*)>>> cases = {
        {"disabled", [](ControlSlider* s) { s->setEnabled(false); }},
        {"not touchable", [](ControlSlider* s) { s->setTouchEnabled(false); }},
        {"hidden", [](ControlSlider* s) { s->setVisible(false); }},
    };
    for (const auto& [name, disable] : cases) {
        ControlSlider* s = addSlider(0, 10);
        disable(s);
        keys.drag(Point(150, 160), Point(250, 160));
        EXPECT_FLOAT_EQ(s->getValue(), 0) << name;
        // Without this the next case's slider would share its place with an earlier one.
        s->removeFromParent();
    }
    EXPECT_TRUE(listener.values.empty());
}

TEST_F(SliderTest, DisablingDuringADragStopsIt) {
    ControlSlider* s = addSlider(0, 100);
    keys.down(Point(150, 160));
    s->setEnabled(false);
    keys.move(Point(250, 160));
    keys.up(Point(250, 160));
    // The touch down gave 25 before the slider was disabled; the move to x = 250 would have made
    // it 75.
    EXPECT_FLOAT_EQ(s->getValue(), 25);
}

TEST_F(SliderTest, ValuesAreClampedToTheRange) {
    ControlSlider* s = addSlider(1, 3);
    EXPECT_FLOAT_EQ(s->getValue(), 1);  // raised with the minimum
    const struct { float set, expect; } cases[] = {{2.5f, 2.5f}, {7, 3}, {-4, 1}, {3, 3}};
    for (const auto& c : cases) {
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->getValue(), c.expect) << c.set;
    }
    // 0 to 1 (the default range) then 1 to 3: the changes, and no event
    // when a value does not change.
    EXPECT_EQ(listener.values, (std::vector<float>{2.5f, 3, 1, 3}));

    // A maximum below the minimum brings the minimum down; an empty range
    // holds one value.
    s->setMaximumValue(0.5f);
    EXPECT_FLOAT_EQ(s->getMinimumValue(), 0.5f);
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
    // Both ends are 0.5 here, so dividing by the length of the range would be 0 / 0.
    EXPECT_FLOAT_EQ(s->fraction(), 0);
    // NaN compares false with both ends, so a clamp made of comparisons alone could let it
    // through; the old value has to stay.
    s->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
}

TEST_F(SliderTest, HandlerFormAndRemovedTargets) {
    ControlSlider* s = addSlider(0, 10);
    int calls = 0;
    s->addHandlerForControlEvents([&](Control* sender, unsigned) { calls += sender == s; },
                                  kControlEventValueChanged);
    s->setValue(4);
    // Only the listener goes: the handler sees both 4 and 6, the listener just 4.
    s->removeTargetWithActionForControlEvents(&listener, controlSelector(&Listener::valueChanged),
                                              kControlEventValueChanged);
    s->setValue(6);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(listener.values, (std::vector<float>{4}));
}

}  // namespace
