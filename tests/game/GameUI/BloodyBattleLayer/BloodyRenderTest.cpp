// The bloody-battle tower's screens drawn on a real offscreen GLES2 context
// with the placeholder pictures, written to bloody-shots/ in the build tree
// and checked at a few pixels: the entry page, the floor window with its
// bonus offer and its reward, the ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/gl/Image.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCapture.h"
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"
#include "game/GameUI/BloodyBattleLayer/BloodyBattleLayer.h"
#include "game/GameUI/HeroModel/FormationShotTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/protocol/GameAction.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace formation_test {
namespace {

using render_test::Pixel;

class BloodyRenderTest : public FormationShotTest {
protected:
    const char* shotFolder() const override { return "bloody-shots"; }
    void TearDown() override {
        TabModelLayer::freeInstance();
        settle();
        FormationShotTest::TearDown();
    }
    nlohmann::json& bloody() { return full_.players.current()["bloody"]; }
};

TEST_F(BloodyRenderTest, TheEntryTheFloorItsPopupsAndTheRanking) {
    MainCityScene::openModelByModelId(20);
    settle();
    auto* hub = dynamic_cast<ActivitiesModel*>(topWindow());
    ASSERT_NE(hub, nullptr);
    hub->getTabSingleScroll()->setSelectIndex(3);
    hub->singleScrollClick(hub->getTabSingleScroll());
    settle();
    auto* entry = dynamic_cast<BloodyBattleLayer*>(hub->tabLayer(3));
    ASSERT_NE(entry, nullptr);
    shoot("entry");
    // The way in, the digit board under its digits.
    EXPECT_TRUE(shows(Point(428, 140), "542003")) << render_test::describe(pixelAt(Point(428, 140)));
    EXPECT_TRUE(shows(Point(240, 50), "542016")) << render_test::describe(pixelAt(Point(240, 50)));

    entry->btnBattleCallBack(nullptr);
    settle();
    DifficultyLayer* floor = entry->difficultyLayer();
    ASSERT_NE(floor, nullptr);
    shoot("floor");
    // An army's plate beside its general, the bonus panel's caption.
    EXPECT_TRUE(shows(Point(84, 140), "542005")) << render_test::describe(pixelAt(Point(84, 140)));
    EXPECT_TRUE(shows(Point(60, 260), "542025")) << render_test::describe(pixelAt(Point(60, 260)));

    // A bonus owed with two stars: the first affordable, the last greyed.
    bloody()["floor"] = 2;
    bloody()["passed"] = 1;
    bloody()["chosen"] = 0;
    bloody()["offer"] = 1;
    bloody()["starsLeft"] = 2;
    GameAction::Instance()->ActionRequest(1766);
    settle();
    ASSERT_NE(floor->popup(), nullptr);
    shoot("bonus-offer");
    EXPECT_TRUE(shows(Point(184, 178), "542011")) << render_test::describe(pixelAt(Point(184, 178)));
    EXPECT_FALSE(shows(Point(336, 178), "542013")) << "grey: too dear";
    floor->btnCloseModalLayer(nullptr);
    settle();

    // The fifth floor's reward.
    bloody()["floor"] = 6;
    bloody()["passed"] = 5;
    GameAction::Instance()->ActionRequest(1766);
    settle();
    ASSERT_TRUE(floor->rewardPopupOpen());
    shoot("reward");
    EXPECT_TRUE(shows(Point(240 - 110, 148), "542006")) << render_test::describe(pixelAt(Point(130, 148)));

    floor->btnRankCallBack(nullptr);
    settle();
    RankLayer* rank = floor->rankLayer();
    ASSERT_NE(rank, nullptr);
    shoot("ranking");
    ASSERT_GE(rank->list()->getCellCount(), 1u);
    Node* cell = rank->list()->getCellAtIndex(0);
    const Point badge = cell->convertToWorldSpace(Point(40 + 10, cell->getContentSize().height / 2 + 10));
    EXPECT_TRUE(shows(badge, "542007")) << render_test::describe(pixelAt(badge));
}

}  // namespace
}  // namespace formation_test
