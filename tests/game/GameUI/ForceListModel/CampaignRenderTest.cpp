// The chapter window, the directory and the elite tower drawn on a real
// offscreen GLES2 context with the placeholder pictures, written to
// campaign-shots/ in the build tree and checked at a few pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/gl/Image.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCapture.h"
#include "game/GameUI/EliteModel/EliteModel.h"
#include "game/GameUI/ForceDirectoryModel/ForceDirectoryModel.h"
#include "game/GameUI/ForceListModel/ForceListLayer.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/HeroModel/FormationShotTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/TeamForceLayer/TeamForceLayer.h"
#include "game/GameUI/TeamForceLayer/TeamOperaLayer.h"
#include "CCKit/CCButton.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace formation_test {
namespace {

using render_test::Pixel;

class CampaignRenderTest : public FormationShotTest {
protected:
    const char* shotFolder() const override { return "campaign-shots"; }
};

TEST_F(CampaignRenderTest, TheChapterTheDirectoryAndTheTower) {
    MainCityScene::openModelByModelId(54);
    settle();
    auto* w = dynamic_cast<ForceListModel*>(topWindow());
    ASSERT_NE(w, nullptr);
    ForceListLayer* l = w->chapterLayer();
    ASSERT_NE(l, nullptr);
    shoot("chapter");
    // The strip's backing beside its cells, a stage cell's frame at its corner.
    EXPECT_TRUE(shows(Point(16, 12), "20421")) << render_test::describe(pixelAt(Point(16, 12)));
    Node* cell = l->strip()->getCurButton(0);
    ASSERT_NE(cell, nullptr);
    const Point corner = cell->convertToWorldSpace(Point(-30, 22));
    EXPECT_TRUE(shows(corner, "6023")) << render_test::describe(pixelAt(corner));

    l->closeForceList(true);
    settle();
    auto* dir = dynamic_cast<ForceDirectoryModel*>(topWindow());
    ASSERT_NE(dir, nullptr);
    shoot("directory");
    // The open card's picture in colour, the locked one's not.
    SingleGridLayer* open = dir->layer()->getSingleGridLayer(0);
    SingleGridLayer* locked = dir->layer()->getSingleGridLayer(1);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(locked, nullptr);
    Node* openPicture = open->getChildByTag(ForceDirectoryLayer::kTagPicture);
    Node* lockedPicture = locked->getChildByTag(ForceDirectoryLayer::kTagPicture);
    ASSERT_NE(openPicture, nullptr);
    ASSERT_NE(lockedPicture, nullptr);
    EXPECT_TRUE(shows(openPicture->convertToWorldSpace(Point(20, 10)), "force1"));
    EXPECT_FALSE(shows(lockedPicture->convertToWorldSpace(Point(20, 10)), "force2"));
    dir->closeModalLayer(true, true);
    settle();

    MainCityScene::openModelByModelId(23);
    settle();
    auto* tower = dynamic_cast<EliteModel*>(topWindow());
    ASSERT_NE(tower, nullptr);
    auto* layer = dynamic_cast<EliteForceLayer*>(tower->tabLayer(0));
    ASSERT_NE(layer, nullptr);
    shoot("elite-tower");
    // The current floor under its highlight, a floor not open grey.
    Node* first = layer->map()->getChildByTag(EliteForceLayer::kTagFloorBase);
    Node* second = layer->map()->getChildByTag(EliteForceLayer::kTagFloorBase + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(shows(first->convertToWorldSpaceAR(Point()), "20908"))
        << render_test::describe(pixelAt(first->convertToWorldSpaceAR(Point())));
    EXPECT_FALSE(shows(second->convertToWorldSpaceAR(Point()), "20902"));
    tower->closeModalLayer(true, true);
    settle();
}

TEST_F(CampaignRenderTest, TheTeamDungeonAndItsRoom) {
    MainCityScene::openModelByModelId(TeamForceLayer::kModule);
    settle();
    auto* w = dynamic_cast<TeamForceLayer*>(topWindow());
    ASSERT_NE(w, nullptr);
    shoot("team-dungeon");
    // The create button in its normal look; the award button grey.
    ASSERT_NE(w->createButton(), nullptr);
    EXPECT_TRUE(shows(w->createButton()->convertToWorldSpace(Point(4, 4)), "20301"))
        << render_test::describe(pixelAt(w->createButton()->convertToWorldSpace(Point(4, 4))));
    EXPECT_FALSE(shows(w->awardButton()->convertToWorldSpace(Point(4, 4)), "3102"));
    w->creatTeam(nullptr);
    settle();
    auto* room = dynamic_cast<TeamOperaLayer*>(topWindow());
    ASSERT_NE(room, nullptr);
    room->checkCallBack(room->tickBox(0));
    shoot("team-room");
    // The start button still grey with two of three slots filled.
    ASSERT_NE(room->startButton(), nullptr);
    EXPECT_FALSE(shows(room->startButton()->convertToWorldSpace(Point(4, 4)), "20301"));
    room->closeModalLayer(true, true);
    settle();
    w->closeModalLayer(true, true);
    settle();
}

}  // namespace
}  // namespace formation_test
