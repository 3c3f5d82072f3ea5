// The adventure window's formation tab: the editor in the adventure's mode,
// loaded on each show of the tab and not while another tab is shown.
#include <gtest/gtest.h>

#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/HeroModel/FormationTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/SingleScrollLayer.h"

namespace formation_test {
namespace {

class AdventureFormationTabTest : public FormationTest {
protected:
    // Picks the tab as a press on the strip would: first the index, then the click handler that
    // reads the strip. If there is no strip the ASSERT returns only from this helper, and the test
    // itself goes on.
    void selectTab(TabModelLayer* w, int tab) {
        SingleScrollLayer* strip = w->getTabSingleScroll();
        ASSERT_NE(strip, nullptr);
        strip->setSelectIndex(tab);
        w->singleScrollClick(strip);
        settle();
    }
};

TEST_F(AdventureFormationTabTest, TheEditorInTheAdventuresModeReloadsOnEachShow) {
    auto* w = dynamic_cast<LazyTabWindow*>(MainCityScene::openModelByModelId(18));
    ASSERT_NE(w, nullptr);
    settle();
    ASSERT_EQ(w->tabTitles().size(), 4u);
    // Taken after the window has opened and settled, so only what showing the tab sends is
    // counted.
    const int loads = sentWith(3516, "FightType=30012");
    selectTab(w, 3);
    EXPECT_EQ(sentWith(3516, "FightType=30012"), loads + 1);
    auto* layer = dynamic_cast<EmbattleLayer*>(w->tabLayer(3));
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getEditor(), nullptr);
    EXPECT_EQ(layer->getEditor()->getEmBattleOp(), kEmBattleAdventure);
    EXPECT_TRUE(layer->isVisible());
    selectTab(w, 0);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(sentWith(3516, "FightType=30012"), loads + 1);
    selectTab(w, 3);
    // The second show must reuse the layer made by the first and only ask for the formation again,
    // which brings the count to two.
    EXPECT_EQ(w->tabLayer(3), layer);
    EXPECT_EQ(sentWith(3516, "FightType=30012"), loads + 2);
    EXPECT_EQ(layer->getEditor()->getEmBattleOp(), kEmBattleAdventure);
    w->closeModalLayer(true, true);
    settle();
}

TEST_F(AdventureFormationTabTest, TheFirstShowEndsTheTutorialStepThatLeadsToIt) {
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // The guide is put on its step before the window opens, and marked as not ended, so the end
    // seen later can only come from showing the tab.
    guide->setNoveiceGuideId(1060);
    guide->setSmallStep(1);
    guide->setCurIsEnd(false);
    auto* w = dynamic_cast<LazyTabWindow*>(MainCityScene::openModelByModelId(18));
    ASSERT_NE(w, nullptr);
    settle();
    const char* report = "NoviceType=6&NoviceGuideId=1060";
    // 1071 reports other steps too, so both the count before and the counts after match this
    // guide's id.
    const int before = sentWith(1071, report);
    selectTab(w, 3);
    EXPECT_EQ(sentWith(1071, report), before + 1);
    EXPECT_TRUE(guide->getCurIsEnd());
    // Leaving the tab and coming back loads the formation again but must not repeat the report.
    selectTab(w, 0);
    selectTab(w, 3);
    EXPECT_EQ(sentWith(1071, report), before + 1) << "only the tab's first show";
    w->closeModalLayer(true, true);
    settle();
}

}  // namespace
}  // namespace formation_test
