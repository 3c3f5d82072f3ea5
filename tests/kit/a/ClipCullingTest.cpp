#include <gtest/gtest.h>

#include "CCKit/CCScrollLayerExt.h"
#include "CCKit/ScrollView.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderFixture.h"

using namespace engine;
using render_test::Pixel;

namespace kit_test {
namespace {

// A red square of 40 x 40 points that counts its visits.
class Cell : public LayerColor {
public:
    static Cell* make(const Point& at) {
        auto* c = new Cell();
        c->initWithColor({255, 0, 0, 255}, 40, 40);
        c->autorelease();
        c->setPosition(at);
        return c;
    }
    void visit() override {
        ++visits;
        LayerColor::visit();
    }
    int visits = 0;
};

// Two scroll views of 200 x 100 points at (100, 100) on a real frame (two
// pixels a point), each over a content 300 points tall: a cell in view,
// one far below it, and one whose own box is out of view but whose child
// reaches into it.
class ClipCullingTest : public render_test::GLRenderTest {
protected:
    Scene* run() {
        Scene* scene = Scene::create();
        Director::instance()->runWithScene(scene);
        Director::instance()->mainLoop(0);
        return scene;
    }
    void fill(Node* content, float inViewY, float belowY) {
        inView = Cell::make(Point(20, inViewY));
        below = Cell::make(Point(120, belowY));
        reaching = Node::create();
        reaching->setContentSize(Size(10, 10));
        reaching->setPosition(150, belowY);
        reachingChild = Cell::make(Point(-140, inViewY - belowY));
        reaching->addChild(reachingChild);
        for (Node* n : {static_cast<Node*>(inView), static_cast<Node*>(below), reaching}) content->addChild(n);
    }
    void expectDrawn(bool inViewShown) {
        for (Cell* c : {inView, below, reachingChild}) c->visits = 0;
        drawFrame();
        EXPECT_EQ(inView->visits, inViewShown ? 1 : 0);
        EXPECT_EQ(below->visits, inViewShown ? 0 : 1);
        EXPECT_EQ(reachingChild->visits, 1);
        // Frame pixels: the view spans x 200..600, y 200..400.
        EXPECT_EQ(pixel(2 * 140, 2 * 130)[0], inViewShown ? 255 : 0);
        EXPECT_EQ(pixel(2 * 240, 2 * 130)[0], inViewShown ? 0 : 255);
    }
    Cell* inView = nullptr;
    Cell* below = nullptr;
    Node* reaching = nullptr;
    Cell* reachingChild = nullptr;
};

TEST_F(ClipCullingTest, TheStripsViewDrawsOnlyWhatShowsAndWhatScrollsIn) {
    Scene* scene = run();
    CCScrollLayerExt* view = CCScrollLayerExt::create(Rect(0, 0, 200, 100));
    view->setPosition(100, 100);
    view->setContentLayerSize(Size(200, 300));
    scene->addChild(view);
    // The content hangs from the view's top: its y 200..300 shows first.
    fill(view->getContentLayer(), 210, 10);
    expectDrawn(true);
    view->getContentLayer()->setPosition(100, 300);  // scrolled up by 200
    expectDrawn(false);
}

TEST_F(ClipCullingTest, TheListsViewDrawsOnlyWhatShowsAndWhatScrollsIn) {
    Scene* scene = run();
    Layer* content = Layer::create();
    ScrollView* view = ScrollView::create(Size(200, 100), content);
    view->setPosition(100, 100);
    view->setContentSize(Size(200, 300));
    scene->addChild(view);
    fill(content, 10, 210);
    expectDrawn(true);
    view->setContentOffset(Point(0, -200), false);
    expectDrawn(false);
    // Unclipped, everything is visited again.
    view->setClippingToBounds(false);
    for (Cell* c : {inView, below}) c->visits = 0;
    drawFrame();
    EXPECT_EQ(inView->visits + below->visits, 2);
}

}  // namespace
}  // namespace kit_test
