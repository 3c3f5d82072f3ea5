// The technology and companion windows drawn on an offscreen GLES2 context;
// the pictures stay in the build folder and a few pixels of each are
// checked.
#include "../ContextFirstShots.h"
#include "StorageFixture.h"
#include "CCKit/CCButton.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/ScienceModel/ScienceLayer.h"
#include "game/GameUI/ScienceModel/ScienceModel.h"
#include "game/GameUI/SuccubusModel/SuccubusLayer.h"
#include "game/GameUI/SuccubusModel/SuccubusModel.h"

using namespace engine;

namespace storage_test {
namespace {

// Draws the technology window and then the companion window, captures each and counts the pixels
// that come near the colour of an expected picture. A count above a threshold shows that the
// picture was really drawn where its node stands, without comparing whole images. The first window
// is closed before the second opens, so that each picture shows one of them.
class GrowthWindowShots : public city_test::ContextFirstShots<StorageTest> {
protected:
    gl::Screenshot shoot(const std::string& name) {
        advance(100);
        return capture("growth-" + name);
    }
    // The share of sampled points of a node's box near a picture's colour.
    int countNear(const gl::Screenshot& shot, Node* node, const char* picture) {
        // A missing node gives -1, which fails every threshold instead of passing for an empty
        // box.
        if (!node) return -1;
        const Size s = node->getContentSize();
        // Two opposite corners are taken to world space and put in order by min and max in the
        // loops, so the box is right even if an axis is flipped. The result is a plain count of
        // samples one unit apart, so larger nodes can reach larger counts.
        const Point a = node->convertToWorldSpace(Point());
        const Point b = node->convertToWorldSpace(Point(s.width, s.height));
        int n = 0;
        for (float x = std::min(a.x, b.x); x < std::max(a.x, b.x); x += 1)
            for (float y = std::min(a.y, b.y); y < std::max(a.y, b.y); y += 1)
                if (render_test::nearPixel(at(shot, x, y), colourOf(picture), 30)) ++n;
        return n;
    }
};

TEST_F(GrowthWindowShots, TheTechnologiesAndTheCompanion) {
    auto* sciences = dynamic_cast<ScienceModel*>(MainCityScene::openModelByModelId(ScienceModel::kModule));
    ASSERT_NE(sciences, nullptr);
    // The server's answer has to be in first, or the grid would have no cells to look at.
    settle();
    ScienceLayer* s = sciences->scienceLayer();
    ASSERT_NE(s, nullptr);
    gl::Screenshot shot = shoot("technologies");
    EXPECT_GT(countNear(shot, s->getGrid()->getCell(0), "kj_1"), 100) << "a technology's picture";
    EXPECT_GT(countNear(shot, s->getUpgradeButton(), "20301"), 100) << "the upgrade button";
    sciences->closeModalLayer(true, true);
    advance(300);

    auto* companion = dynamic_cast<SuccubusModel*>(MainCityScene::openModelByModelId(SuccubusModel::kModule));
    ASSERT_NE(companion, nullptr);
    settle();
    SuccubusLayer* c = companion->succubusLayer();
    ASSERT_NE(c, nullptr);
    shot = shoot("companion");
    ASSERT_NE(c->getGrid(), nullptr);
    // The threshold is ten times that of the buttons: the falcon is in battle, so its page has no
    // cover to hide the picture.
    EXPECT_GT(countNear(shot, c->getGrid()->getCell(0), "castra_1"), 1000) << "the falcon, not covered";
    EXPECT_GT(countNear(shot, c->getFeedButton(), "20301"), 100) << "the feed button";
    EXPECT_GT(countNear(shot, c->getFavourBar(), "1941"), 100) << "the favour bar";
    companion->close();
    advance(300);
}

}  // namespace
}  // namespace storage_test
