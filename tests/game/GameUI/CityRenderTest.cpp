// The city drawn on a real offscreen GLES2 context, against the devserver:
// screenshots of the city with its plates, menu bar and a bird, the folded
// menu, a window from the row and the level-up notice, checked at a few
// pixels and kept as PNGs in the build folder (city-shots/).
#include <gtest/gtest.h>

#include <filesystem>

#include "CCKit/CCButton.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/Image.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCapture.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/EaglesShootingLayer/EaglesShootingLayer.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/UpgradeLayer/UpgradeLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace city_test {
namespace {

using render_test::Pixel;

Pixel colourOf(const std::string& picture) {
    uint8_t rgb[3];
    placeholder_art::placeholderColour(picture, rgb);
    return {rgb[0], rgb[1], rgb[2], 255};
}

class CityRenderTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        if (HasFatalFailure()) return;
        context_ = gl::OffscreenContext::create(960, 640, &error_);
        if (!context_) GTEST_SKIP() << "no offscreen GLES2 context: " << error_;
        Director::instance()->setFrameSize(960, 640);
        Renderer::install();
    }
    void TearDown() override {
        CityTest::TearDown();
        context_.reset();
    }
    // Draws the scene, keeps it as city-shots/name.png.
    void shoot(const std::string& name) {
        ASSERT_TRUE(renderSceneToImage(&shot_));
        const std::string folder = std::string(TEST_BINARY_DIR) + "/city-shots/";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(gl::writePNG(folder + name + ".png", shot_.pixels.data(), shot_.width, shot_.height));
    }
    // The shot's pixel at a point of the 480 x 320 window (origin bottom left).
    Pixel at(const Point& p) const {
        const int x = static_cast<int>(p.x * 2), y = static_cast<int>((320 - p.y) * 2);
        const uint8_t* px = shot_.at(std::clamp(x, 0, shot_.width - 1), std::clamp(y, 0, shot_.height - 1));
        return {px[0], px[1], px[2], px[3]};
    }
    // A point of a node, in its own box (origin its lower left corner).
    static Point inNode(Node* n, float x, float y) { return n->convertToWorldSpace(Point(x, y)); }
    void expectColour(const Point& p, const std::string& picture, int tolerance = 12) {
        const Pixel got = at(p);
        EXPECT_TRUE(render_test::nearPixel(got, colourOf(picture), tolerance))
            << picture << " at " << p.x << "," << p.y << ": " << render_test::describe(got) << " not "
            << render_test::describe(colourOf(picture));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runFrames(1000.0 / 30);
    }

    std::unique_ptr<gl::OffscreenContext> context_;
    std::string error_;
    gl::Screenshot shot_;
};

TEST_F(CityRenderTest, TheCityItsMenuABirdAWindowAndTheLevelUpNotice) {
    enterCity();
    closeAlerts();
    frames(2);

    // A bird held still over the middle of the town.
    EaglesShootingLayer* birds = nullptr;
    for (Node* child : each<Node>(static_cast<CCListView*>(cityView())->getContainer()->getChildren()))
        if (auto* b = dynamic_cast<EaglesShootingLayer*>(child)) birds = b;
    ASSERT_NE(birds, nullptr);
    birds->eagleComeOut();
    CCButton* bird = nullptr;
    for (Node* child : each<Node>(birds->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child)) bird = b;
    ASSERT_NE(bird, nullptr);
    bird->stopAllActions();
    bird->getChildByTag(EaglesShootingLayer::kTagBird)->stopAllActions();
    bird->setPosition(birds->convertToNodeSpace(Point(250, 175)));
    frames(1);
    shoot("city");
    // The town behind, a plate on the palace, the fold button and the bird.
    expectColour(Point(240, 260), "j1211", 24);
    Node* plate = building(1)->getChildByTag(MainCityScene::kTagPlate);
    ASSERT_NE(plate, nullptr);
    expectColour(inNode(plate, 6, 4), "32001");
    Node* fold = bar()->getChildByTag(RollMenuLayer::kTagFold);
    ASSERT_NE(fold, nullptr);
    expectColour(fold->getPosition() + Point(-10, -12), "1361");
    auto* birdSprite = static_cast<Sprite*>(bird->getChildByTag(EaglesShootingLayer::kTagBird));
    const Size b = birdSprite->getContentSize();
    expectColour(inNode(birdSprite, b.width * 0.15f, b.height * 0.2f), "button_bird_1");
    // A row button out.
    Node* row = bar()->getChildByTag(RollMenuLayer::kTagRowBase);
    ASSERT_NE(row, nullptr);
    const Point rowAt = row->getPosition() + Point(-15, -15);
    expectColour(rowAt, "20800");

    // Folded: the row's place shows the town again.
    bar()->operatCallback(nullptr);
    frames(12);
    shoot("city-folded");
    EXPECT_FALSE(render_test::nearPixel(at(rowAt), colourOf("20800"), 12));

    // A window from the row: the equipment, its tab not there yet.
    bar()->operatCallback(nullptr);
    frames(12);
    bar()->menuCallBack(row->getParent()->getChildByTag(RollMenuLayer::kTagRowBase + 1));
    auto* equip = dynamic_cast<EquipModel*>(topWindow());
    ASSERT_NE(equip, nullptr);
    ASSERT_NE(equip->shownTabLayer(), nullptr);
    frames(2);
    shoot("equipment-window");
    expectColour(Point(40, 140), "1001");
    equip->closeCallBack(nullptr);
    settle();
    frames(2);

    // The level-up notice over the city.
    UpgradeLayer* notice = UpgradeLayer::create(13, true);
    ASSERT_NE(notice, nullptr);
    frames(2);
    shoot("level-up");
    expectColour(inNode(notice, 6, 6), "1006");
}

}  // namespace
}  // namespace city_test
