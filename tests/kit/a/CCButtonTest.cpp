/*
 * Drives one kind of button with simulated touches and a controlled clock, and checks its state,
 * its picture and what it tells the outside. A press can surface in three ways, each with its own
 * recorder: the target's callback in Clicks, the BUTTON_CLICK notification counted in notes_, and
 * the delegate's phases in Phases. Since the button ignores a press that follows too soon after
 * the last, the loops wait 300 ms between rounds and reset the recorders. The last test covers a
 * helper that builds buttons with a shadowed caption.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "KitTest.h"
#include "engine/label/LabelProtocol.h"
#include "engine/core/RGBAProtocol.h"
#include "engine/support/NotificationCenter.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace kit_test {
namespace {

class Clicks : public Object {
public:
    // The sender is stored before the hook runs, so the record stands even when the hook destroys
    // the button.
    void onClick(Object* sender) {
        senders.push_back(sender);
        if (then) then();
    }
    // These pointers are only compared, never followed, since a sender may be gone by the time a
    // test looks.
    std::vector<Object*> senders;
    std::function<void()> then;
};

class Phases : public CCButtonDelegate {
public:
    void CCButtonTouchBegan(CCButton*) override { log += "b"; }
    void CCButtonTouchMoved(CCButton*) override { log += "m"; }
    void CCButtonTouchEnded(CCButton*) override { log += "e"; }
    // One letter per phase, so a full tap reads "be" and order and count are checked together.
    std::string log;
};

class CCButtonTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        picture("n@2x.png", 80, 40);  // 40 x 20 points
        picture("p@2x.png", 80, 40);
        picture("d@2x.png", 80, 40);
        clicks_ = new Clicks();
        // The target doubles as the observer's key; TearDown must pass the same pair to remove it.
        NotificationCenter::shared().addObserver(clicks_, "BUTTON_CLICK", [this](Object*) { ++notes_; });
    }
    void TearDown() override {
        NotificationCenter::shared().removeObserver(clicks_, "BUTTON_CLICK");
        KitTest::TearDown();
        // Released last, so the target outlives the base class's teardown of a fixture whose
        // buttons were given it.
        clicks_->release();
    }
    // A button centred on (100, 100) in the running scene.
    CCButton* button(const char* pressed = "p@2x.png", Node* parent = nullptr) {
        // The 80 x 40 pixel faces make the button 40 x 20 points, so around (100, 100) it takes x
        // 80 to 120 and y 90 to 110. Tests rely on these bounds when they choose touch points.
        CCButton* b = CCButton::buttonWithFiles(clicks_, sel(&Clicks::onClick), "n@2x.png", pressed, "d@2x.png",
                                                "Arial", 12, false, -128);
        b->setPosition(100, 100);
        (parent ? parent : scene_)->addChild(b);
        return b;
    }
    Clicks* clicks_ = nullptr;
    int notes_ = 0;
};

TEST_F(CCButtonTest, PressShowsThePressedFaceOrGrowsAndReleaseClicksOnce) {
    struct Case {
        const char* pressed;
        float pressedScale;
    };
    // Without a pressed picture the button shows the press by growing to 1.1 instead of changing
    // its face.
    for (const Case& c : {Case{"p@2x.png", 1.0f}, Case{nullptr, 1.1f}}) {
        SCOPED_TRACE(c.pressed ? "with pressed picture" : "without pressed picture");
        CCButton* b = button(c.pressed);
        EXPECT_EQ(b->getContentSize(), Size(40, 20));
        EXPECT_EQ(b->getChildrenCount(), 1u);
        down(110, 105);
        EXPECT_EQ(b->getState(), CCButton::kStatePressed);
        EXPECT_FLOAT_EQ(b->getScale(), c.pressedScale);
        if (c.pressed) {
            EXPECT_EQ(b->getChildByTag(CCButton::kTagImage), b->imageForState(CCButton::kStatePressed));
        }
        EXPECT_TRUE(b->getIsTouched());
        up(110, 105);
        EXPECT_EQ(b->getState(), CCButton::kStateNormal);
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
        EXPECT_EQ(b->getChildByTag(CCButton::kTagImage), b->imageForState(CCButton::kStateNormal));
        // One release must give exactly one callback and one notification.
        EXPECT_EQ(clicks_->senders, std::vector<Object*>{b});
        EXPECT_EQ(notes_, 1);
        b->removeFromParent();
        clicks_->senders.clear();
        notes_ = 0;
        wait(300);
    }
}

TEST_F(CCButtonTest, AReleaseInTheRingAGrownButtonCoversClicks) {
    struct Case {
        const char* pressed;
        size_t clicks;
    };
    // 21 points right of the centre: inside 22 (grown to 1.1), outside 20.
    for (const Case& c : {Case{nullptr, 1}, Case{"p@2x.png", 0}}) {
        SCOPED_TRACE(c.pressed ? "with pressed picture" : "without pressed picture");
        clicks_->senders.clear();
        CCButton* b = button(c.pressed);
        down(100, 100);
        // The release is judged against the size the button has while pressed. The half width of
        // 20 grows to 22 only in the case without a picture, so only there is 121 still inside.
        move(121, 100);
        up(121, 100);
        EXPECT_EQ(clicks_->senders.size(), c.clicks);
        EXPECT_EQ(b->getState(), CCButton::kStateNormal);
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
        b->removeFromParent();
        wait(300);
    }
}

TEST_F(CCButtonTest, RefusesTouchesOutsideDisabledOrUnderAHiddenParent) {
    struct Case {
        const char* what;
        std::function<void(CCButton*, Node*)> setup;
        Point at;
    };
    // The first point lies one point past the right edge at 120. The other rows touch the centre,
    // so only the disabled or hidden state can refuse them.
    const Case cases[] = {
        {"outside", [](CCButton*, Node*) {}, Point(121, 100)},
        {"disabled", [](CCButton* b, Node*) { b->setDisable(true); }, Point(100, 100)},
        {"hidden parent", [](CCButton*, Node* p) { p->setVisible(false); }, Point(100, 100)},
        {"hidden itself", [](CCButton* b, Node*) { b->setVisible(false); }, Point(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        scene_->addChild(parent);
        CCButton* b = button("p@2x.png", parent);
        c.setup(b, parent);
        // A catch-all button behind shows whether the touch went through.
        CCButton* behind = button();
        behind->setContentSize(Size(480, 320));
        behind->setPosition(240, 160);
        // Without a target this button neither calls back nor notifies, so a touch it takes cannot
        // disturb the checks below.
        behind->setTarget(nullptr);
        // button() has already added it at the default order, so it is taken out and put back at
        // -1, behind the parent.
        behind->removeFromParent();
        scene_->addChild(behind, -1);
        tap(c.at.x, c.at.y);
        EXPECT_TRUE(clicks_->senders.empty());
        EXPECT_EQ(notes_, 0);
        parent->removeFromParent();
        behind->removeFromParent();
        wait(300);
    }
    // Disabling must be reversible: the face follows the state, and once enabled again the button
    // clicks as before.
    CCButton* b = button();
    b->setDisable(true);
    EXPECT_EQ(b->getState(), CCButton::kStateDisabled);
    EXPECT_EQ(b->getChildByTag(CCButton::kTagImage), b->imageForState(CCButton::kStateDisabled));
    b->setDisable(false);
    EXPECT_EQ(b->getState(), CCButton::kStateNormal);
    tap(100, 100);
    EXPECT_EQ(clicks_->senders.size(), 1u);
}

TEST_F(CCButtonTest, MirroredButtonStillTakesTouches) {
    // A scale of -1 flips the horizontal extent, which could give a rectangle of negative width
    // that contains no point. The unmirrored round is the control.
    for (float sx : {-1.0f, 1.0f}) {
        SCOPED_TRACE(sx);
        CCButton* b = button();
        b->setScaleX(sx);
        tap(110, 105);
        EXPECT_EQ(clicks_->senders, std::vector<Object*>{b});
        EXPECT_TRUE(b->rect().size.width > 0);
        b->removeFromParent();
        clicks_->senders.clear();
        wait(300);
    }
}

TEST_F(CCButtonTest, SecondPressWithin222msIsSwallowedAndDoesNothing) {
    struct Case {
        double gapMs;
        bool accepted;
    };
    // The gap runs from the end of the first tap to the next press. 221 and 222 pin the limit: a
    // press at exactly 222 ms counts again.
    for (const Case& c : {Case{150, false}, Case{221, false}, Case{222, true}, Case{250, true}}) {
        SCOPED_TRACE(c.gapMs);
        CCButton* b = button();
        Phases phases;
        b->setDelegate(&phases);
        // Under the button: must never get the second press.
        Clicks under;
        // Its priority of -100 comes after the -128 of the button above, so it could only see the
        // second press if that button let it pass.
        CCButton* below = CCButton::buttonWithFiles(&under, sel(&Clicks::onClick), "n@2x.png", nullptr, nullptr,
                                                    "Arial", 12, false, -100);
        below->setPosition(100, 100);
        scene_->addChild(below);
        tap(100, 100);
        wait(c.gapMs);
        down(100, 100);
        EXPECT_EQ(b->getState(), c.accepted ? CCButton::kStatePressed : CCButton::kStateNormal);
        up(100, 100);
        EXPECT_EQ(clicks_->senders.size(), c.accepted ? 2u : 1u);
        EXPECT_EQ(notes_, c.accepted ? 2 : 1);
        // A swallowed press still sends the delegate an end without a beginning, hence "bee".
        // Delegate code must not assume that the two come in pairs.
        EXPECT_EQ(phases.log, c.accepted ? "bebe" : "bee");
        EXPECT_TRUE(under.senders.empty());
        // The recorder lives only for this round, so the button lets go of it first.
        b->setDelegate(nullptr);
        b->removeFromParent();
        below->removeFromParent();
        clicks_->senders.clear();
        notes_ = 0;
        wait(300);
    }
}

TEST_F(CCButtonTest, SlidingOutDisarmsAndSlidingBackDoesNotRearm) {
    CCButton* b = button();
    down(100, 100);
    // 50 points from the centre is well outside, which ends the press at once, before any release.
    move(150, 100);
    EXPECT_EQ(b->getState(), CCButton::kStateNormal);
    EXPECT_FALSE(b->getIsTouched());
    // Coming back inside must not revive the press; only a new touch can arm the button.
    move(100, 100);
    EXPECT_EQ(b->getState(), CCButton::kStateNormal);
    up(100, 100);
    EXPECT_TRUE(clicks_->senders.empty());
    EXPECT_EQ(notes_, 0);
    // Moving inside keeps it armed.
    wait(300);
    down(100, 100);
    move(105, 102);
    up(105, 102);
    EXPECT_EQ(clicks_->senders.size(), 1u);
}

TEST_F(CCButtonTest, ToggleKeepsItsStateThroughTouchesAndStillClicks) {
    CCButton* b = button();
    b->setIsToggle(true);
    // A toggle's state belongs to its owner, so neither press, release nor cancel may change it,
    // whichever state it starts in.
    for (unsigned state : {CCButton::kStateNormal, CCButton::kStatePressed}) {
        b->setState(state);
        down(100, 100);
        EXPECT_EQ(b->getState(), state);
        up(100, 100);
        EXPECT_EQ(b->getState(), state);
        wait(300);
        down(100, 100);
        // A cancelled touch gives no click, so each of the two rounds adds just the one from its
        // release.
        cancel(100, 100);
        EXPECT_EQ(b->getState(), state);
        wait(300);
    }
    EXPECT_EQ(clicks_->senders.size(), 2u);
}

TEST_F(CCButtonTest, WithoutTargetStatesChangeButNoNotification) {
    CCButton* b = button();
    // The notification depends on a target being set, while the visible press does not.
    b->setTarget(nullptr);
    down(100, 100);
    EXPECT_EQ(b->getState(), CCButton::kStatePressed);
    up(100, 100);
    EXPECT_EQ(notes_, 0);
}

TEST_F(CCButtonTest, ButtonThatFreesItsWindowInItsCallback) {
    Node* window = Node::create();
    scene_->addChild(window);
    CCButton* b = button("p@2x.png", window);
    // Removing the window takes the button out of the scene while its own touch is still being
    // handled. The click and the notification must both arrive all the same.
    clicks_->then = [window] { window->removeFromParent(); };
    tap(100, 100);
    EXPECT_EQ(clicks_->senders, std::vector<Object*>{b});
    EXPECT_EQ(notes_, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    wait(300);
    // The hook holds a pointer to the removed window, so it is dropped before the next tap.
    clicks_->then = nullptr;
    tap(100, 100);  // nobody there any more
    EXPECT_EQ(clicks_->senders.size(), 1u);
}

TEST_F(CCButtonTest, TitlesAndTitleColoursPerState) {
    CCButton* b = button();
    b->setTitleForState("go", CCButton::kStateNormal);
    // Setting the title of a state that is not current leaves the shown text alone; it appears
    // once the button enters that state.
    b->setTitleForState("pressed", CCButton::kStatePressed);
    auto* label = dynamic_cast<LabelProtocol*>(b->getChildByTag(CCButton::kTagTitle));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "go");
    b->setState(CCButton::kStatePressed);
    EXPECT_EQ(label->getString(), "pressed");
    // A non-current state keeps its first colour; the current one recolours.
    b->setTitleColorForState({1, 2, 3}, CCButton::kStateNormal);
    b->setTitleColorForState({4, 5, 6}, CCButton::kStateNormal);
    EXPECT_EQ(b->titleColorForState(CCButton::kStateNormal), (ccColor3B{1, 2, 3}));
    EXPECT_EQ(b->titleColorForState(CCButton::kStateDisabled), (ccColor3B{0, 0, 0}));
    b->setTitleColorForState({7, 8, 9}, CCButton::kStatePressed);
    EXPECT_EQ(dynamic_cast<RGBAProtocol*>(b->getChildByTag(CCButton::kTagTitle))->getColor(), (ccColor3B{7, 8, 9}));
}

TEST_F(CCButtonTest, AutoRepeatClicksAfterOneSecondThenEveryFifthAndNotOnRelease) {
    CCButton* b = button();
    b->setAutoRepeat(true);
    down(100, 100);
    // Nine steps of 100 ms make 0.9 s of holding, just short of the first repeat.
    for (int i = 0; i < 9; ++i) wait(100);
    EXPECT_TRUE(clicks_->senders.empty());
    wait(100);  // 1.0 s
    wait(100);
    // One click has come after 1.1 s of holding and a second by 1.3 s.
    EXPECT_EQ(clicks_->senders.size(), 1u);
    wait(100);
    wait(100);
    EXPECT_EQ(clicks_->senders.size(), 2u);
    up(100, 100);
    // Once repeats have fired, the release adds no click of its own, and repeated clicks post no
    // notification.
    EXPECT_EQ(clicks_->senders.size(), 2u);
    EXPECT_EQ(notes_, 0);
}

// Runs without the fixture, so there is no scene and no touch; only the built node tree is
// examined.
TEST(GetButton, ShadowTitleAddsACaptionThatTheButtonAddresses) {
    CCButton* b = getButton(nullptr, nullptr, nullptr, nullptr, "OK", nullptr, nullptr, -128, "Arial", 14, true);
    ASSERT_NE(b, nullptr);
    auto* caption = dynamic_cast<LabelProtocol*>(b->getChildByTag(CCButton::kTagCaption));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "OK");
    // The same child seen through its concrete class, which gives access to the text colour.
    auto* shadow = dynamic_cast<CCLabelExtShadow*>(b->getChildByTag(CCButton::kTagCaption));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getTextColor(), (ccColor3B{245, 229, 169}));
    b->setColor({1, 2, 3});
    // Colour and text set on the button are passed on to the caption, so callers need not look it
    // up themselves.
    EXPECT_EQ(shadow->getTextColor(), (ccColor3B{1, 2, 3}));
    b->setString("Yes");
    EXPECT_EQ(caption->getString(), "Yes");
    CCButton* plain = getButton(nullptr, nullptr, nullptr, nullptr, "OK", nullptr, nullptr, -128, "Arial", 14, false);
    EXPECT_EQ(plain->getChildByTag(CCButton::kTagCaption), nullptr);
    // With no fixture to clean up, the pool is emptied by hand to let go of the autoreleased
    // buttons.
    AutoreleasePool::shared().drain();
}

}  // namespace
}  // namespace kit_test
