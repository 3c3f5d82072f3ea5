// The board's treasure box: a mask on the scene, the box opening in two
// frames of 0.5 s, then one report to the board and the box gone.
#include <gtest/gtest.h>

#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayer.h"
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayerDelegate.h"

using namespace engine;

namespace city_test {
namespace {

class Board : public GoOrdealOpenLayerDelegate {
public:
    void NotifyDisPlayerOver(GoOrdealOpenLayer* box) override { opened.push_back(box); }
    std::vector<GoOrdealOpenLayer*> opened;
};

class GoOrdealOpenLayerTest : public CityUnitTest {
protected:
    void SetUp() override {
        CityUnitTest::SetUp();
        if (HasFatalFailure()) return;
        Director::instance()->runWithScene(Scene::create());
        Director::instance()->mainLoop(0);
    }
};

TEST_F(GoOrdealOpenLayerTest, TheBoxOpensInTwoFramesThenTheBoardHearsOnceAndItGoes) {
    Board board;
    GoOrdealOpenLayer* box = GoOrdealOpenLayer::create(&board);
    ASSERT_NE(box, nullptr);
    box->retain();  // to look at it once it has gone
    Scene* scene = Director::instance()->getRunningScene();
    EXPECT_EQ(scene->getChildByTag(CCModalLayer::kTagInScene), box);
    EXPECT_EQ(box->getOpacity(), 156);
    ASSERT_NE(box->getBox(), nullptr);
    EXPECT_FLOAT_EQ(box->getBox()->getScale(), 1.2f);
    EXPECT_EQ(box->getBox()->getPosition(), Point(240, 160));
    runFrames(400);
    EXPECT_TRUE(board.opened.empty());
    runFrames(700);
    EXPECT_EQ(board.opened, std::vector<GoOrdealOpenLayer*>{box});
    EXPECT_EQ(box->getParent(), nullptr);
    runFrames(1000);
    EXPECT_EQ(board.opened.size(), 1u);
    box->release();
}

}  // namespace
}  // namespace city_test
