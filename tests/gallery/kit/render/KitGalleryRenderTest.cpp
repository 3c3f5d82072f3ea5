// The kit's gallery scenes: registered after the engine's, each drawn once
// on the offscreen GLES2 context (frame 960 x 640, two pixels per point)
// with a check of its widgets' pixels, and taps through the director's
// touch dispatcher that reach the widgets' callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "CCKit/CCButton.h"
#include "Gallery.h"
#include "GalleryPictures.h"
#include "KitGallery.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/extension/ControlSlider.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "support/LogCapture.h"

using namespace engine;
using render_test::Pixel;

namespace {

Pixel px(const gallery::Rgba& c) {
    return {c.r, c.g, c.b, c.a};
}

// A point of the design (y up) as a node's world position plus an offset.
Point worldOf(Node* n, float dx = 0, float dy = 0) {
    // The node must have a parent, whose space its position is given in. The offset is added after
    // the conversion, so it counts in design points and ignores the node's own scale.
    return n->getParent()->convertToWorldSpace(n->getPosition()) + Point(dx, dy);
}

// The same setup and helpers over two bases: RenderTest for the tests that read nodes and text,
// GLRenderTest for the one that reads pixels.
template <class Base>
class KitGalleryFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // A skip in the base's SetUp only ends that function, so it is checked here before the
        // gallery is touched.
        if (this->IsSkipped()) return;
        // Set before a scene is opened, as each kit scene writes its pictures to this folder when
        // it is built.
        gallery::setResourceFolder(this->dir_.file("gallery"));
        kitgallery::registerScenes();
    }
    void TearDown() override {
        // The toast layer is a shared instance and not part of one test's scene, so it is freed
        // here, before the base takes down what it set up.
        CCTipsLayer::freeInstance();
        Base::TearDown();
    }
    void open(const std::string& name) {
        Scene* scene = gallery::createScene(name);
        // A failed assertion leaves only open(): the test goes on, and content_ keeps its former
        // value.
        ASSERT_NE(scene, nullptr) << name;
        Director::instance()->runWithScene(scene);
        // One frame makes the new scene the running one, so that taps and lookups find it.
        Director::instance()->mainLoop(0);
        content_ = gallery::contentOf(scene);
    }
    Node* node(int tag) const { return content_->getChildByTag(tag); }
    std::string status() const { return static_cast<LabelTTF*>(node(kitgallery::kTagStatus))->getString(); }
    // A tap at a design point, in frame pixels (y down), then a frame.
    void tap(Point p) {
        Director* d = Director::instance();
        const int id[] = {1};
        // Two pixels per point and y turned over: design point (90, 240) becomes pixel (180, 160).
        // Begin and end share the id and the place, which makes a tap and not a drag.
        const float xs[] = {p.x * 2}, ys[] = {(320 - p.y) * 2};
        d->handleTouchesBegin(1, id, xs, ys);
        d->handleTouchesEnd(1, id, xs, ys);
        d->mainLoop(0);
    }
    Node* content_ = nullptr;
};

using KitGalleryTest = KitGalleryFixture<render_test::RenderTest>;
using KitGalleryRenderTest = KitGalleryFixture<render_test::GLRenderTest>;

// In the order of the table in registerScenes, because the test compares the two lists entry by
// entry.
const char* const kKitScenes[] = {kitgallery::kSceneButtons, kitgallery::kSceneScrolling,
                                  kitgallery::kSceneBoxes, kitgallery::kSceneInput, kitgallery::kScenePopups};

}  // namespace

TEST_F(KitGalleryTest, KitScenesFollowTheEngineScenesAndFitTheIndex) {
    const auto& list = gallery::listScenes();
    // At least ten scenes come before the kit's five. The check also keeps list.size() - 5 below
    // from wrapping round.
    ASSERT_GE(list.size(), 5u + 10u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list[list.size() - 5 + i].name, kKitScenes[i]);
    kitgallery::registerScenes();
    EXPECT_EQ(gallery::listScenes().size(), list.size()) << "registered once";

    testing_support::LogCapture log;
    // The first four rows are refused for the name, though they have a builder; "new" is refused
    // for its default-constructed builder alone.
    const struct {
        std::string name;
        bool withBuilder;
    } refused[] = {
        {"", true}, {"index", true}, {"sprites", true}, {kitgallery::kSceneButtons, true}, {"new", false}};
    for (const auto& r : refused) {
        gallery::SceneBuilder build;
        if (r.withBuilder) build = [](Node*) {};
        EXPECT_FALSE(gallery::registerScene(r.name, "Title", build)) << r.name;
    }
    EXPECT_EQ(gallery::listScenes().size(), list.size());

    // Every tile inside the window, none overlapping the next.
    open("index");
    Node* menu = static_cast<Node*>(content_->getChildren()->objectAtIndex(0));
    ASSERT_EQ(menu->getChildrenCount(), list.size());
    const Rect window(0, 0, 480, 292);
    for (int i = 1; i <= static_cast<int>(list.size()); ++i) {
        const Rect r = menu->getChildByTag(i)->boundingBox();
        EXPECT_TRUE(window.containsPoint(Point(r.getMinX(), r.getMinY())) &&
                    window.containsPoint(Point(r.getMaxX(), r.getMaxY())))
            << "tile " << i;
        if (i > 1) {
            EXPECT_FALSE(r.intersectsRect(menu->getChildByTag(i - 1)->boundingBox())) << "tile " << i;
        }
    }
    // The last tile opens the last kit scene.
    Node* last = menu->getChildByTag(static_cast<int>(list.size()));
    tap(worldOf(last, last->getContentSize().width / 2, last->getContentSize().height / 2));
    EXPECT_NE(gallery::contentOf(Director::instance()->getRunningScene()), content_);
    content_ = gallery::contentOf(Director::instance()->getRunningScene());
    EXPECT_NE(node(kitgallery::kTagOpenAlert), nullptr);
}

TEST_F(KitGalleryTest, TapsReachTheWidgetsCallbacks) {
    using namespace kitgallery;
    // Each tap lands on the widget's centre (plus an offset); the status
    // line then says what the callback saw.
    const struct {
        const char* scene;
        int tag;
        // Offset from the widget's centre. The slider's track is 300 pixels, 150 points, so 45 to
        // the right of the middle is (75 + 45) / 150 = 0.8 of the way, value 80.
        float dx;
        const char* status;
    } taps[] = {
        {kSceneButtons, kTagButtonPush, 0, "Tapped Push"},
        {kSceneButtons, kTagButtonToggle, 0, "Tapped Toggle (on)"},
        {kSceneButtons, kTagButtonDisabled, 0, "Tap a widget"},
        {kSceneBoxes, kTagProgress, 0, "Progress 80 %"},
        {kSceneInput, kTagSlider, 45, "Slider at 80"},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.tag);
        // Opened afresh for each row, so the bar starts again at 60 % and one tap gives 80 %.
        open(t.scene);
        tap(worldOf(node(t.tag), t.dx));
        EXPECT_EQ(status(), t.status);
    }

    // The alert's left button answers and the alert leaves.
    open(kScenePopups);
    tap(worldOf(node(kTagOpenAlert)));
    Scene* scene = Director::instance()->getRunningScene();
    Node* alert = scene->getChildByTag(CCAlertLayer::kTagInScene);
    ASSERT_NE(alert, nullptr);
    CCButton* sure = nullptr;
    // The leftmost CCButton among the alert's direct children is taken as the answer button; the
    // dynamic_cast passes over children of other types.
    for (Node* c : each<Node>(alert->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(c); b && (!sure || b->getPositionX() < sure->getPositionX()))
            sure = b;
    ASSERT_NE(sure, nullptr);
    tap(worldOf(sure));
    EXPECT_EQ(status(), "Alert: OK, closed");
    EXPECT_EQ(scene->getChildByTag(CCAlertLayer::kTagInScene), nullptr);
}

TEST_F(KitGalleryRenderTest, EachKitSceneDrawsItsWidgets) {
    using namespace kitgallery;
    const Pixel card = px(gallery::kCardRed), background{24, 24, 32, 255};
    const gallery::Rgba q = gallery::kQuadColours[0];
    // The grey expected of the sprite: the Rec. 601 weighted sum of the first quad colour,
    // rounded. Its row allows a difference of 2 where the others allow 1.
    const int luma = static_cast<int>(std::lround(0.299 * q.r + 0.587 * q.g + 0.114 * q.b));
    // A tap on opener (0: none) before the frame is drawn; then the pixel at
    // a node's world position plus an offset, or at a design point (tag 0).
    const struct {
        const char* what;
        const char* scene;
        int opener;
        // A function, because the node exists only once the row's scene is open. The -24 of the
        // button rows is 6 points in from the left edge of a 60 point face, past the border of 1.5
        // points.
        std::function<Point(Node* content)> where;
        Pixel colour;
        int tolerance;
    } checks[] = {
        {"push face", kSceneButtons, 0,
         [](Node* c) { return worldOf(c->getChildByTag(kTagButtonPush), -24, 0); }, px(kFaceNormal), 1},
        {"disabled face", kSceneButtons, 0,
         [](Node* c) { return worldOf(c->getChildByTag(kTagButtonDisabled), -24, 0); }, px(kFaceDisabled), 1},
        {"held face", kSceneButtons, 0,
         [](Node* c) { return worldOf(c->getChildByTag(kTagButtonPressed), -24, 0); }, px(kFacePressed), 1},
        {"grey sprite",
         kSceneButtons,
         0,
         [](Node* c) { return worldOf(c->getChildByTag(kTagGreySprite), -8, 8); },
         {luma, luma, luma, 255},
         2},
        {"first page",
         kSceneScrolling,
         0,
         [](Node* c) { return worldOf(c->getChildByTag(kTagPages), 10, 10); },
         {150, 60, 60, 255},
         1},
        {"second page hidden", kSceneScrolling, 0,
         [](Node* c) { return worldOf(c->getChildByTag(kTagPages), 296 + 4, 10); }, background, 1},
        {"decorated corner",
         kSceneBoxes,
         0,
         [](Node* c) { return worldOf(c->getChildByTag(kTagDecorated), -55, -35); },
         {230, 180, 40, 255},
         1},
        {"clipped card", kSceneBoxes, 0, [](Node*) { return Point(201, 171); }, card, 1},
        {"cut at the clip", kSceneBoxes, 0, [](Node*) { return Point(199, 171); }, background, 1},
        {"slider thumb", kSceneInput, 0,
         [](Node* c) {
             // The thumb's position is relative to the slider, so the slider converts it.
             auto* s = static_cast<ControlSlider*>(c->getChildByTag(kTagSlider));
             return s->convertToWorldSpace(s->getThumbSprite()->getPosition());
         },
         px(kThumb), 1},
        {"alert box", kScenePopups, kTagOpenAlert, [](Node*) { return Point(240 - 90, 160); }, px(kAlertBack),
         1},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.what);
        open(c.scene);
        // Tags start at 1, so 0 can stand for no tap. tap() runs a frame, so the popup is there
        // before drawFrame.
        if (c.opener) tap(worldOf(node(c.opener)));
        drawFrame();
        const Point p = c.where(content_);
        // pixel() is given y upward, without the turn that tap() makes: (201, 171) is read at
        // (402, 342).
        const Pixel got = pixel(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
        EXPECT_TRUE(render_test::nearPixel(got, c.colour, c.tolerance)) << render_test::describe(got);
    }
}
