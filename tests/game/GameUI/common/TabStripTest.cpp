// The tab strip of the windows drawn on a real offscreen GLES2 context:
// five tabs with long captions fit a window's strip, each caption inside
// its own tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKit/CCScrollMenu.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderFixture.h"
#include "game/GameUI/common/SingleScrollLayer.h"

using namespace engine;
using render_test::Pixel;

namespace {

constexpr Pixel kTab{40, 120, 200, 255}, kSelected{200, 60, 40, 255};

class TabStripTest : public render_test::GLRenderTest {
protected:
    // A strip as a window of 480 x 320 lays it out: from x 10, 400 wide.
    SingleScrollLayer* strip(const std::vector<std::string>& names) {
        writePicture("20391@2x.png", 160, 60, kTab);
        writePicture("20392@2x.png", 160, 60, kSelected);
        Scene* scene = runScene();
        SingleScrollLayer* s = SingleScrollLayer::create();
        scene->addChild(s);
        s->setBtNameArray(names);
        s->setNeedArrow(false);
        s->setBtDisWidth(6);
        s->setShowRect(Rect(10, 260, 400, 45));
        s->loadSingleScroll(static_cast<int>(names.size()), kSingleChooseTab, false);
        drawFrame();
        return s;
    }
    // A node's box on the screen; a scroll button's and a shadow label's
    // box stand around their origin.
    static Rect worldBox(Node* n, bool centred = false) {
        const Size s = n->getContentSize();
        const Point o = centred ? Point(-s.width / 2, -s.height / 2) : Point();
        const Point a = n->convertToWorldSpace(o);
        const Point b = n->convertToWorldSpace(o + Point(s.width, s.height));
        return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
};

TEST_F(TabStripTest, FiveTabsWithLongCaptionsFitTheStripEachCaptionInItsTab) {
    SingleScrollLayer* s =
        strip({"Fostering", "Break-through", "Devouring of heroes", "Reincarnation", "Karma and fate"});
    float lastRight = 0;
    for (int i = 0; i < 5; ++i) {
        Node* tab = s->getCurButton(i);
        ASSERT_NE(tab, nullptr) << i;
        const Rect box = worldBox(tab, true);
        EXPECT_GE(box.origin.x, 10) << i;
        EXPECT_LE(box.origin.x + box.size.width, 410.01f) << i;
        EXPECT_GT(box.origin.x, lastRight) << "tab " << i << " overlaps the one before";
        lastRight = box.origin.x + box.size.width;
        Node* caption = nullptr;
        for (Node* c : each<Node>(tab->getChildren()))
            if (c->getZOrder() == 100) caption = c;
        ASSERT_NE(caption, nullptr) << i;
        const Rect text = worldBox(caption, true);
        EXPECT_GE(text.origin.x, box.origin.x) << i;
        EXPECT_LE(text.origin.x + text.size.width, box.origin.x + box.size.width) << i;
    }
    // The last tab is drawn whole: its right end inside the strip shows its
    // picture (pixels are twice the points).
    const Rect last = worldBox(s->getCurButton(4), true);
    const int y = static_cast<int>((last.origin.y + last.size.height / 2) * 2);
    const int xr = static_cast<int>((last.origin.x + last.size.width) * 2) - 3;
    EXPECT_TRUE(render_test::nearPixel(pixel(xr, y), kTab, 12)) << render_test::describe(pixel(xr, y));
}

TEST_F(TabStripTest, ThreeShortTabsKeepTheirSize) {
    SingleScrollLayer* s = strip({"A", "B", "C"});
    for (int i = 0; i < 3; ++i) {
        Node* tab = s->getCurButton(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_FLOAT_EQ(tab->getContentSize().width, 80) << i;
    }
    EXPECT_EQ(s->getButtonWidth(), 80);
}

}  // namespace
