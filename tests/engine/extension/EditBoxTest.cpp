/*
 * Drives an edit box with simulated taps and keystrokes and checks its text, what it shows, the
 * keyboard state and the delegate events. A tap that begins and ends inside the box attaches it to
 * the input method and opens the keyboard; typed characters then change the text and are reported
 * one by one. Editing ends on return, on disabling, on removal from the scene or when another box
 * takes over, and the ended event comes with it. The fixture supplies the keys and the scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/core/Layer.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/textinput/IMEDispatcher.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

struct BoxEvents : EditBoxDelegate {
    Log log;
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { log.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log.push_back("changed " + text); }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }
};

// Every label's text below node.
void collectLabelTexts(Node* node, std::vector<std::string>* out) {
    // Adds the node's own text before going down to its children, so the output covers labels at
    // any depth.
    if (auto* l = dynamic_cast<LabelTTF*>(node)) out->push_back(l->getString());
    for (Node* child : each<Node>(node->getChildren())) collectLabelTexts(child, out);
}

class EditBoxTest : public widget_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Has to exist before a box is made: a missing picture yields a null sprite, and a null
        // sprite yields no box.
        writePicture("frame.png", 24, 24, {255, 255, 255, 255});
    }
    // A 200 x 20 box centred at (240, 160), like the game's boxes.
    EditBox* addBox(Node* parent = nullptr) {
        EditBox* box = EditBox::create(Size(200, 20), NineSliceSprite::create("frame.png", Size(200, 20)));
        box->setPosition(240, 160);
        box->setDelegate(&events);
        (parent ? parent : scene_)->addChild(box);
        return box;
    }
    static constexpr Point kInside{240, 160};
    // The box covers y 150 to 170, so 200 is clear of it.
    static constexpr Point kOutside{240, 200};
    BoxEvents events, otherEvents;
};

TEST_F(EditBoxTest, WithoutABackgroundThereIsNoBox) {
    EXPECT_EQ(NineSliceSprite::create("missing.png", Size(200, 20)), nullptr);
    EXPECT_EQ(EditBox::create(Size(200, 20), nullptr), nullptr);
}

TEST_F(EditBoxTest, TapInsideOpensTheKeyboardAndTextArrives) {
    EditBox* box = addBox();
    box->setPlaceHolder("TOUCH_TO_INPUT");
    EXPECT_EQ(box->getTouchPriority(), -128);
    EXPECT_TRUE(box->isShowingPlaceholder());
    EXPECT_EQ(box->getShownText(), "TOUCH_TO_INPUT");

    keys.tap(kOutside);
    EXPECT_FALSE(keys.keyboardOpen());
    // Began inside, ended outside: no tap.
    keys.down(kInside);
    keys.up(kOutside);
    EXPECT_FALSE(keys.keyboardOpen());

    keys.tap(kInside);
    EXPECT_TRUE(keys.keyboardOpen());
    EXPECT_TRUE(box->isAttachedWithIME());
    // Two characters give two changed events. The backspace then removes all of é, although it
    // takes two bytes in UTF-8.
    keys.type("hé");
    keys.backspace();
    keys.pressReturn();
    EXPECT_EQ(box->getText(), "h");
    EXPECT_EQ(box->getShownText(), "h");
    EXPECT_FALSE(keys.keyboardOpen());
    // Return ends the editing first, so ended is logged before return.
    EXPECT_EQ(events.log, (Log{"began", "changed h", "changed hé", "changed h", "ended", "return"}));
}

TEST_F(EditBoxTest, BoxThatCannotTakeTheTouchDoesNothing) {
    const std::vector<std::pair<const char*, std::function<void(EditBox*, Layer*)>>> cases = {
        {"disabled", [](EditBox* b, Layer*) { b->setEnabled(false); }},
        {"touch off", [](EditBox* b, Layer*) { b->setTouchEnabled(false); }},
        {"hidden parent", [](EditBox*, Layer* parent) { parent->setVisible(false); }},
    };
    for (const auto& [name, disable] : cases) {
        Layer* parent = Layer::create();
        scene_->addChild(parent);
        EditBox* box = addBox(parent);
        // Applied once the box is in the scene, so each case changes a box that would otherwise
        // take the tap.
        disable(box, parent);
        keys.tap(kInside);
        keys.type("x");
        EXPECT_FALSE(keys.keyboardOpen()) << name;
        EXPECT_EQ(box->getText(), "") << name;
        // Takes the old box away from kInside, so that the next case taps its own.
        parent->removeFromParent();
        frame();
    }
    EXPECT_TRUE(events.log.empty());
}

TEST_F(EditBoxTest, DisablingWhileEditingEndsIt) {
    EditBox* box = addBox();
    keys.tap(kInside);
    box->setEnabled(false);
    EXPECT_FALSE(keys.keyboardOpen());
    keys.type("x");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(events.log, (Log{"began", "ended"}));
}

TEST_F(EditBoxTest, TypingStopsAtTheMaximumLengthInCharacters) {
    for (int max : {12, 20, 60, 100}) {
        EditBox* box = addBox();
        box->setMaxLength(max);
        keys.tap(kInside);
        keys.type(std::string(static_cast<size_t>(max) + 1, 'a'));
        EXPECT_EQ(box->getText().size(), static_cast<size_t>(max));
        // A paste is cut at whole characters.
        keys.backspace(2);
        // Two places are free, so two of the three characters fit. For a maximum of 12 the result
        // is 10 + 2 characters but 10 + 6 bytes, which shows that the limit counts characters.
        keys.paste("中文字");
        EXPECT_EQ(box->getText(), std::string(static_cast<size_t>(max) - 2, 'a') + "中文") << max;
        box->removeFromParent();
        frame();
        EXPECT_FALSE(keys.keyboardOpen());
    }
}

TEST_F(EditBoxTest, TextIsSetAsItStandsWithoutAnEvent) {
    EditBox* box = addBox();
    box->setMaxLength(3);
    box->setText("prefilled");
    EXPECT_EQ(box->getText(), "prefilled");
    keys.tap(kInside);
    // Nine characters already exceed the limit of 3: the x is refused, but the existing text is
    // not cut.
    keys.type("x");
    EXPECT_EQ(box->getText(), "prefilled");
    EXPECT_EQ(events.log, (Log{"began"}));
}

TEST_F(EditBoxTest, PasswordIsNeverShownNorLogged) {
    testing_support::LogCapture capture;
    EditBox* box = addBox();
    box->setInputFlag(kEditBoxInputFlagPassword);
    box->setMaxLength(12);
    keys.tap(kInside);
    keys.type("s3cr€t");
    frame();
    EXPECT_EQ(box->getText(), "s3cr€t");
    // One star per character: the text has 6 characters but 8 bytes.
    EXPECT_EQ(box->getShownText(), "******");

    std::vector<std::string> shown;
    // Looks at the labels themselves, not just at what getShownText reports.
    collectLabelTexts(box, &shown);
    for (const std::string& text : shown) {
        EXPECT_EQ(text.find("s3c"), std::string::npos) << text;
        EXPECT_EQ(text.find("€"), std::string::npos) << text;
    }
    keys.backspace();
    EXPECT_EQ(box->getShownText(), "*****");
    EXPECT_FALSE(capture.contains("s3c"));

    // Sensitive text is shown as typed.
    box->setInputFlag(kEditBoxInputFlagSensitive);
    // The flag change refreshes the shown text by itself; the t is missing because of the
    // backspace above.
    EXPECT_EQ(box->getShownText(), "s3cr€");
}

TEST_F(EditBoxTest, SecondBoxTakesTheKeyboardOver) {
    EditBox* first = addBox();
    EditBox* second = addBox();
    second->setPosition(240, 100);
    second->setDelegate(&otherEvents);
    keys.tap(kInside);
    keys.tap(Point(240, 100));
    EXPECT_TRUE(second->isAttachedWithIME());
    EXPECT_TRUE(keys.keyboardOpen());
    keys.type("b");
    EXPECT_EQ(first->getText(), "");
    EXPECT_EQ(second->getText(), "b");
    // Losing the keyboard to another box ends the first edit without a return event.
    EXPECT_EQ(events.log, (Log{"began", "ended"}));
    EXPECT_EQ(otherEvents.log, (Log{"began", "changed b"}));
}

TEST_F(EditBoxTest, TouchPriorityDecidesWhoGetsTheTap) {
    // A swallowing layer at -129 over the whole window takes every touch.
    struct Blocker : Layer {
        int touches = 0;
        void registerWithTouchDispatcher() override {
            Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -129, true);
        }
        // Counts and claims in one step: after the increment the count is above 0, so the answer
        // is true.
        bool ccTouchBegan(Touch*, Event*) override { return ++touches > 0; }
    };
    auto* blocker = new Blocker();
    blocker->init();
    blocker->autorelease();
    blocker->setTouchEnabled(true);
    scene_->addChild(blocker);
    EditBox* box = addBox();
    keys.tap(kInside);
    EXPECT_FALSE(keys.keyboardOpen());
    EXPECT_EQ(blocker->touches, 1);
    // Takes effect on a box already in the scene: -130 sorts before the blocker's -129, so the box
    // takes the touch and the blocker's count stays at 1.
    box->setTouchPriority(-130);
    keys.tap(kInside);
    EXPECT_TRUE(keys.keyboardOpen());
    EXPECT_EQ(blocker->touches, 1);
}

TEST_F(EditBoxTest, LeavingTheSceneClosesTheKeyboard) {
    EditBox* box = addBox();
    keys.tap(kInside);
    box->removeFromParent();
    EXPECT_FALSE(keys.keyboardOpen());
    // A delegate left attached would keep the dispatcher pointing at a box that has left the
    // scene.
    EXPECT_EQ(IMEDispatcher::shared().getAttachedDelegate(), nullptr);
    EXPECT_EQ(events.log, (Log{"began", "ended"}));
}

TEST_F(EditBoxTest, ReturnHandlerMayRemoveTheBox) {
    struct Remover : EditBoxDelegate {
        void editBoxReturn(EditBox* box) override { box->removeFromParent(); }
    } remover;
    EditBox* box = addBox();
    box->setDelegate(&remover);
    keys.tap(kInside);
    // The pasted newline acts as the return key, so the box is removed from inside its own
    // callback and has to last until that ends.
    keys.paste("ok\n");
    frame();  // the box is gone now
    EXPECT_FALSE(keys.keyboardOpen());
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

}  // namespace
