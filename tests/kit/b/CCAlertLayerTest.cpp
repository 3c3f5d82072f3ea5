/*
 * Checks the alert box, the toast and the floating tip: where their parts sit, which of them gets
 * a touch, and when they go away. The fixture first writes the pictures and the text file they
 * load. A test then opens a box, finds its buttons and labels among its children and taps them at
 * world points, while a delegate logs the answers. Time moves only through wait(), so timers and
 * the buttons' press guard are stepped exactly. The last test draws an alert and measures the
 * coloured areas in the image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "KitPixels.h"
#include "KitProbes.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SceneCapture.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "kit/a/KitTest.h"

using namespace engine;

namespace kit_test {
namespace {

// Logs each answer as a word plus a sign that tells whether the alert still had a parent during
// the call. "sure+ close+ " therefore means that both calls came, in that order, before the alert
// left the scene.
class Answers : public Object, public CCAlertDelegate {
public:
    void pressSure(CCAlertLayer* a) override { add("sure", a); }
    void pressCancel(CCAlertLayer* a) override { add("cancel", a); }
    void pressMid(CCAlertLayer* a) override { add("mid", a); }
    void pressClose(CCAlertLayer* a) override { add("close", a); }
    void add(const char* what, CCAlertLayer* a) {
        log += what;
        log += a->getParent() ? "+ " : "- ";
    }
    std::string log;
};

class AlertTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        picture("23101@2x.png", 300, 160);
        picture("20305@2x.png", 60, 30);
        picture("20306@2x.png", 60, 30);
        picture("20201@2x.png", 20, 20);
        picture("20202@2x.png", 20, 20);
        std::ofstream(dir_.file("Localized_en")) << "\"BUTTON_SURE\" = \"OK\";\n"
                                                    "\"BUTTON_CANCEL\" = \"Cancel\";\n"
                                                    "\"CLOSE_TIPS_HINT\" = \"%d s left\";\n";
        // Strings cached by an earlier test would otherwise be used in place of the file just
        // written.
        PurgeCCLocalizedStringCached();
        answers_ = new Answers();
    }
    void TearDown() override {
        // The toast is reachable through a static pointer, so it is let go while its scene and the
        // engine still stand.
        CCTipsLayer::freeInstance();
        KitTest::TearDown();
        PurgeCCLocalizedStringCached();
        // Released last, because alerts that go down with the scene were given this object as
        // their delegate.
        answers_->release();
    }
    // Opens an alert the way the game does. It is not added to the scene here, since the alert
    // attaches itself to the running scene. Null keys leave out the buttons they stand for.
    CCAlertLayer* alert(const std::string& text, const char* sure, const char* cancel, const char* mid,
                        bool split = true) {
        CCAlertLayer* a = CCAlertLayer::create();
        a->setDelegate(answers_);
        a->loadAlertLayer(text, sure, cancel, mid, split);
        return a;
    }
    // Looks at direct children only and keeps their order, so an index into the result is the
    // button's place among the alert's buttons.
    static std::vector<CCButton*> buttons(Node* n) {
        std::vector<CCButton*> out;
        for (Node* c : each<Node>(n->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(c)) out.push_back(b);
        return out;
    }
    // Child order matters here too: an alert's title comes before its body, and a toast's message
    // before its hint.
    static std::vector<LabelTTF*> labels(Node* n) {
        std::vector<LabelTTF*> out;
        for (Node* c : each<Node>(n->getChildren()))
            if (auto* l = dynamic_cast<LabelTTF*>(c)) out.push_back(l);
        return out;
    }
    // A button's position is relative to its parent, while taps are given in world points.
    static Point world(CCButton* b) { return b->getParent()->convertToWorldSpace(b->getPosition()); }
    Answers* answers_ = nullptr;
};

TEST_F(AlertTest, SitsOnTheSceneCentreOverItsBackground) {
    CCAlertLayer* a = alert("Hello", nullptr, nullptr, "BUTTON_SURE");
    EXPECT_EQ(a->getParent(), scene_);
    EXPECT_EQ(a->getTag(), 600000);
    EXPECT_EQ(a->getZOrder(), 600000);
    // The middle of the 480 x 320 frame.
    EXPECT_EQ(a->getPosition(), Point(240, 160));
    const Size s = a->getAlertSize();
    EXPECT_GT(s.width, 0);
    EXPECT_EQ(a->getContentSize(), s);
}

TEST_F(AlertTest, KeysChooseTheButtonsAndTheirPlaces) {
    struct Case {
        const char *sure, *cancel, *mid;
        std::vector<char> expected;  // s, c, m, x (close) in child order
        // Points the body sits above the middle of the box: 10 up when there are buttons along the
        // bottom, 10 down when there is only the close button in the top corner.
        float bodyOffset;
    };
    // The middle button is added before cancel, so three keys give s, m, c although the arguments
    // run sure, cancel, mid. With no key at all the alert gets a close button, so it can still be
    // dismissed.
    const Case cases[] = {
        {"BUTTON_SURE", "BUTTON_CANCEL", nullptr, {'s', 'c'}, 10},
        {nullptr, nullptr, "BUTTON_SURE", {'m'}, 10},
        {"BUTTON_SURE", "BUTTON_CANCEL", "MID", {'s', 'm', 'c'}, 10},
        {nullptr, "BUTTON_CANCEL", nullptr, {'c'}, 10},
        {nullptr, nullptr, nullptr, {'x'}, -10},
    };
    for (const Case& c : cases) {
        CCAlertLayer* a = alert("Body", c.sure, c.cancel, c.mid);
        const Size s = a->getAlertSize();
        const auto bs = buttons(a);
        ASSERT_EQ(bs.size(), c.expected.size());
        for (size_t i = 0; i < bs.size(); ++i) {
            const Size b = bs[i]->getContentSize();
            Point expected;
            switch (c.expected[i]) {
                case 's':
                    // 24 points in from the side and 16 up from the bottom, measured to the
                    // button's edges. A 30 x 15 point button has its centre at (39, 23.5).
                    expected = Point(b.width * 0.5f + 24, b.height * 0.5f + 16);
                    break;
                case 'm':
                    expected = Point(s.width * 0.5f, b.height * 0.5f + 16);
                    break;
                case 'c':
                    expected = Point(s.width - b.width * 0.5f - 24, b.height * 0.5f + 16);
                    break;
                default:
                    // The close button has no margin and touches the top right corner.
                    expected = Point(s.width - b.width * 0.5f, s.height - b.height * 0.5f);
                    break;
            }
            EXPECT_EQ(bs[i]->getPosition(), expected) << c.expected[i];
        }
        const auto ls = labels(a);
        ASSERT_EQ(ls.size(), 1u);
        EXPECT_EQ(ls[0]->getString(), "Body");
        EXPECT_EQ(ls[0]->getPosition(), Point(s.width / 2, s.height / 2 + c.bodyOffset));
        // The text wraps 8 points in from either side, and the height of 0 leaves the number of
        // rows open. A box 150 points wide wraps at 134.
        EXPECT_EQ(ls[0]->getDimensions(), Size(s.width - 16, 0));
        // Takes the alert away so that the next case starts with an empty scene.
        a->removeFromParent();
    }
}

TEST_F(AlertTest, TitleIsTheTextBeforeTheFirstSeparatorWhenSplitting) {
    struct Case {
        const char* text;
        bool split;
        const char* title;  // null: no title
        const char* body;
    };
    // Only the first separator splits, so "A#$#B#$#C" keeps one in its body. Nothing before the
    // separator means no title label at all, not an empty one.
    const Case cases[] = {
        {"Title#$#Body", true, "Title", "Body"},
        {"Title#$#Body", false, nullptr, "Title#$#Body"},
        {"A#$#B#$#C", true, "A", "B#$#C"},
        {"#$#Only body", true, nullptr, "Only body"},
        {"No separator", true, nullptr, "No separator"},
    };
    for (const Case& c : cases) {
        CCAlertLayer* a = alert(c.text, "BUTTON_SURE", nullptr, nullptr, c.split);
        const Size s = a->getAlertSize();
        const auto ls = labels(a);
        // The number of labels shows whether a title was made. The body is the last label either
        // way, which is why it is read with back() below.
        ASSERT_EQ(ls.size(), c.title ? 2u : 1u) << c.text;
        if (c.title) {
            EXPECT_EQ(ls[0]->getString(), c.title);
            EXPECT_EQ(ls[0]->getPosition(), Point(s.width / 2, s.height - 20));
            EXPECT_FLOAT_EQ(ls[0]->getFontSize(), 16);
        }
        EXPECT_EQ(ls.back()->getString(), c.body) << c.text;
        a->removeFromParent();
    }
    // The sure key is passed here as well, yet an empty text yields neither label nor button.
    CCAlertLayer* empty = alert("", "BUTTON_SURE", nullptr, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 1u) << "an empty text leaves only the background";
}

TEST_F(AlertTest, EachPressReportsItselfThenCloseAndTheAlertGoes) {
    struct Case {
        const char *sure, *cancel, *mid;
        size_t pressed;
        const char* log;
    };
    // pressed counts in child order, so 1 is the cancel button of a sure and cancel pair. The
    // close button has no answer of its own and logs close once, not twice.
    const Case cases[] = {
        {"BUTTON_SURE", "BUTTON_CANCEL", nullptr, 0, "sure+ close+ "},
        {"BUTTON_SURE", "BUTTON_CANCEL", nullptr, 1, "cancel+ close+ "},
        {nullptr, nullptr, "BUTTON_SURE", 0, "mid+ close+ "},
        {nullptr, nullptr, nullptr, 0, "close+ "},
    };
    for (const Case& c : cases) {
        answers_->log.clear();
        CCAlertLayer* a = alert("Body", c.sure, c.cancel, c.mid);
        const Point p = world(buttons(a)[c.pressed]);
        wait(300);  // past the buttons' double-press guard
        tap(p.x, p.y);
        EXPECT_EQ(answers_->log, c.log);
        // No frame runs between the tap and this check: the alert leaves the scene within the
        // touch itself.
        EXPECT_EQ(scene_->getChildByTag(600000), nullptr);
    }
}

TEST_F(AlertTest, BlocksWidgetsBelowWhileVisible) {
    TouchProbe* widget = TouchProbe::create(-128);
    scene_->addChild(widget);
    alert("Body", "BUTTON_SURE", nullptr, nullptr);
    // (5, 5) is far outside the box in the middle, so it is the alert as a whole that holds back
    // the touch, not its picture.
    tap(5, 5);
    EXPECT_EQ(widget->began, 0);
    scene_->setVisible(false);  // the scene's children hidden, as during a battle
    tap(5, 5);
    // The probe is a child of the hidden scene too and still counts the touch. It is the alert
    // that stands aside once an ancestor is hidden.
    EXPECT_EQ(widget->began, 1);
}

TEST_F(AlertTest, WithoutItsBackgroundTheAlertStaysDetached) {
    std::filesystem::remove(dir_.file("23101@2x.png"));
    resetAll();
    // The frame size and a running scene are set up again after resetAll(), as KitTest::SetUp
    // does, so that the missing picture is the only thing the alert lacks. scene_ still names the
    // earlier scene and must not be used from here on.
    Director::instance()->setFrameSize(480, 320);
    Director::instance()->runWithScene(Scene::create());
    Director::instance()->mainLoop(0);
    CCAlertLayer* a = CCAlertLayer::create();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    // Loading a detached alert must neither crash nor attach it after all.
    a->loadAlertLayer("Body", "BUTTON_SURE", false);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(AlertTest, ToastTakesTheTouchBeforeTheAlertsButtons) {
    CCAlertLayer* a = alert("Body", "BUTTON_SURE", nullptr, nullptr);
    const Point p = world(buttons(a)[0]);
    // The arguments are the text, the seconds it stays and its z order, which puts it above the
    // alert's 600000.
    CCTipsLayer::instance("Saved", 3, 999999);
    ASSERT_NE(CCTipsLayer::current(), nullptr);
    // Without this wait the press guard could be what stops the button, and the test would not
    // show that the toast took the touch.
    wait(300);
    tap(p.x, p.y);
    EXPECT_EQ(CCTipsLayer::current(), nullptr) << "the touch closed the toast";
    EXPECT_EQ(answers_->log, "") << "and reached nothing else";
    EXPECT_EQ(scene_->getChildByTag(600000), a);
    wait(300);
    tap(p.x, p.y);
    EXPECT_EQ(answers_->log, "sure+ close+ ");
}

TEST_F(AlertTest, ToastShowsItsPiecesAndClosesOnTime) {
    CCTipsLayer::instance("", 3, 999999);
    EXPECT_EQ(CCTipsLayer::current(), nullptr) << "an empty text shows nothing";
    CCTipsLayer::instance("Saved", 3, 999999);
    CCTipsLayer* t = CCTipsLayer::current();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getParent(), scene_);
    EXPECT_EQ(t->getZOrder(), 999999);
    EXPECT_EQ(t->getPosition(), Point(240, 160));
    // Background, message and hint, in that order. The checks below rely on the background being
    // child 0.
    ASSERT_EQ(t->getChildrenCount(), 3u);
    const auto ls = labels(t);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0]->getString(), "Saved");
    // The 3 is the interval passed in, put into the "%d s left" text from the fixture's file.
    EXPECT_EQ(ls[1]->getString(), "3 s left");
    const float H = static_cast<Node*>(t->getChildren()->objectAtIndex(0))->getContentSize().height;
    // The toast's origin is its centre, so -H / 2 is the lower edge of the background and the hint
    // sits 20 points above it.
    EXPECT_EQ(ls[1]->getPosition(), Point(0, -H * 0.5f + 20));

    // The toast's timer only starts to count at its first step, so a frame of zero length comes
    // first. The checks then fall at 2.9 s and 3.1 s, either side of the 3 s.
    wait(0);
    wait(2900);
    EXPECT_EQ(CCTipsLayer::current(), t);
    wait(200);
    EXPECT_EQ(CCTipsLayer::current(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(AlertTest, SecondToastAddsToTheFirstAndRestartsTheTimer) {
    CCTipsLayer::instance("One", 3, 999999);
    CCTipsLayer* t = CCTipsLayer::current();
    wait(0);
    wait(2000);
    CCTipsLayer::instance("Two", 2, 999999);
    EXPECT_EQ(CCTipsLayer::current(), t);
    // The second toast adds its own three pieces to the layer that is already up.
    EXPECT_EQ(t->getChildrenCount(), 6u);
    // This is 3.5 s after the first toast, past its 3 s, but only 1.5 s after the second. The next
    // wait brings that to 2.1 s, past the new 2 s.
    wait(1500);
    EXPECT_EQ(CCTipsLayer::current(), t) << "the new interval counts from the second toast";
    wait(600);
    EXPECT_EQ(CCTipsLayer::current(), nullptr);
}

TEST_F(AlertTest, ToastPointerIsClearedWhenItsSceneGoes) {
    CCTipsLayer::instance("Saved", 3, 999999);
    ASSERT_NE(CCTipsLayer::current(), nullptr);
    Scene* next = Scene::create();
    // The switch happens in the director's next frames, which is why two short waits follow.
    Director::instance()->replaceScene(next);
    wait(16);
    wait(16);
    EXPECT_EQ(Director::instance()->getRunningScene(), next);
    // The toast was a child of the old scene and went with it. A pointer left behind would make
    // the next instance() call add its pieces to a dead layer.
    EXPECT_EQ(CCTipsLayer::current(), nullptr);
    CCTipsLayer::freeInstance();  // harmless now
    CCTipsLayer::instance("Again", 3, 999999);
    ASSERT_NE(CCTipsLayer::current(), nullptr);
    EXPECT_EQ(CCTipsLayer::current()->getParent(), next);
}

TEST_F(AlertTest, HintWithABadFormatShowsTheFormatAsItIs) {
    std::ofstream(dir_.file("Localized_en")) << "\"CLOSE_TIPS_HINT\" = \"%s%s%n\";\n";
    // The hint text was already read once by the fixture's set of strings, so the cache must go
    // for the new file to count.
    PurgeCCLocalizedStringCached();
    CCTipsLayer::instance("Saved", 3, 999999);
    const auto ls = labels(CCTipsLayer::current());
    ASSERT_EQ(ls.size(), 2u);
    // Formatting this text with the seconds would read arguments that were never passed, so it is
    // put on the label unformatted.
    EXPECT_EQ(ls[1]->getString(), "%s%s%n");
}

TEST_F(AlertTest, FloatingTipWrapsPast220PointsAndRisesAndGoes) {
    // The longest run of "a" that still fits 220 points, and one more.
    std::string fits = "a";
    while (LabelTTF::create(fits + "a", "Arial", 13)->getContentSize().width <= 220) fits += "a";
    // The width of a letter depends on the font, so the limit is found by measuring. fits and over
    // differ by one letter, one on each side of it.
    const std::string over = fits + "a";
    struct Case {
        std::string text;
        int lines;
    };
    for (const Case& c : {Case{fits, 1}, Case{over, 2}}) {
        TipsActionLayer::ShowTips(c.text, 0.5f, 13, {255, 0, 0}, nullptr);
        // ShowTips returns nothing, so the tip is picked up as the scene's newest child.
        auto* tip = static_cast<TipsActionLayer*>(scene_->getChildren()->lastObject());
        ASSERT_EQ(tip->getChildrenCount(), 1u) << "no background: the label only";
        auto* label = static_cast<LabelTTF*>(tip->getChildren()->objectAtIndex(0));
        EXPECT_EQ(static_cast<int>(label->getTextLayout().lines.size()), c.lines) << c.text.size();
        EXPECT_LE(label->getContentSize().width, 220);
        EXPECT_EQ(label->getColor(), (ccColor3B{255, 0, 0}));
        EXPECT_EQ(tip->getZOrder(), 99999);
        tip->removeFromParent();
    }

    picture("w_2004@2x.png", 20, 10);
    TipsActionLayer::ShowTips("Done", 0.5f, 13, {255, 255, 255}, "w_2004@2x.png");
    auto* tip = static_cast<TipsActionLayer*>(scene_->getChildren()->lastObject());
    ASSERT_EQ(tip->getChildrenCount(), 2u);
    auto* back = static_cast<Node*>(tip->getChildren()->objectAtIndex(0));
    auto* label = static_cast<Node*>(tip->getChildren()->objectAtIndex(1));
    // The background is stretched by scaling to leave 16 points left and right of the label and,
    // below, 8 points above and under it.
    EXPECT_FLOAT_EQ(back->getContentSize().width * back->getScaleX(), label->getContentSize().width + 32);
    EXPECT_FLOAT_EQ(back->getContentSize().height * back->getScaleY(), label->getContentSize().height + 16);

    wait(0);
    wait(500);  // the delay
    EXPECT_FLOAT_EQ(tip->getPositionY(), 160);
    // Another frame of zero length lets the rise begin, so that the next six frames of 0.1 s count
    // in full: 160 + 120 = 280.
    wait(0);
    for (int i = 0; i < 6; ++i) wait(100);
    EXPECT_NEAR(tip->getPositionY(), 280, 0.01) << "risen 120 points in 0.6 s";
    EXPECT_EQ(tip->getParent(), scene_);
    // Seven more frames make 1.3 s since the rise began, just past the end at 1.2 s.
    for (int i = 0; i < 7; ++i) wait(100);
    EXPECT_EQ(scene_->getChildrenCount(), 0u) << "gone at 1.2 s";
}

class AlertRenderTest : public render_test::GLRenderTest {
protected:
    void TearDown() override {
        PurgeCCLocalizedStringCached();
        GLRenderTest::TearDown();
    }
};

TEST_F(AlertRenderTest, AlertBoxDrawsItsBackgroundTextAndButtons) {
    // Pictures in pixels at two pixels per point.
    writePicture("23101@2x.png", 400, 240, render_test::kBlue);
    // Both buttons get the same green, so one search finds them together.
    writePicture("20305@2x.png", 100, 40, render_test::kGreen);
    writePicture("20306@2x.png", 100, 40, render_test::kGreen);
    Scene* scene = runScene();
    // A black ground keeps the coloured areas measured below down to the alert's own.
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    CCAlertLayer* a = CCAlertLayer::create();
    a->loadAlertLayer("Title#$#Body text", "BUTTON_SURE", "BUTTON_CANCEL", nullptr, true);

    gl::Screenshot shot;
    ASSERT_TRUE(renderSceneToImage(&shot));
    // The box: 200 x 120 points centred on (240, 160) = pixels 280..679, 200..439.
    const Ink box = inkOf(shot, isBlue);
    EXPECT_NEAR(box.minX, 280, 2);
    EXPECT_NEAR(box.maxX, 679, 2);
    EXPECT_NEAR(box.minY, 200, 2);
    EXPECT_NEAR(box.maxY, 439, 2);
    // Two 50 x 20 point buttons, 24 points in from each side, 16 above the bottom.
    const Ink left = inkOf(shot, [](const uint8_t* p) { return isGreen(p); });
    // The area spans both buttons: its left edge belongs to one and its right edge to the other.
    // At two pixels per point the margins are 48 and 32, which gives columns 328 to 631 and a last
    // row of 407.
    EXPECT_NEAR(left.minX, 280 + 48, 2);
    EXPECT_NEAR(left.maxX, 679 - 48, 2);
    EXPECT_NEAR(left.maxY, 439 - 32, 2);
    // White text: the title near the top, the body in the middle.
    const Ink text = inkOf(shot, isWhite);
    EXPECT_GT(text.count, 50);
    EXPECT_GT(text.minX, 280);
    EXPECT_LT(text.maxX, 679);
    // The title's centre is 20 points, or 40 pixels, under the top edge, at row 240. The body is
    // centred near row 300 and could not pass this limit with a single line.
    EXPECT_LT(text.minY, 200 + 60) << "the title sits near the top";
}

}  // namespace
}  // namespace kit_test
