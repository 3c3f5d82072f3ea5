// The recharge window and the refine animation drawn on an offscreen GLES2
// context with the placeholder pictures: the top-up tab's header and gift
// panel in its three states, and the refining's reward animation.
#include <gtest/gtest.h>

#include "OffscreenShots.h"
#include "RewardWindowTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RechargeModel/ReCenterLayer.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/SpiritModel/SpiritModel.h"
#include "game/GameUI/SpiritModel/SpiritRefineLayer.h"
#include "game/data/VipLevelData.h"

using namespace engine;

namespace reward_test {
namespace {

class RechargeShotsTest : public city_test::OffscreenShots<RewardWindowTest> {
protected:
    void shoot(const std::string& name) { city_test::OffscreenShots<RewardWindowTest>::shoot("recharge-shots", name); }
};

TEST_F(RechargeShotsTest, TheTopUpHeaderAndGiftPanelInTheirThreeStates) {
    MainCityScene::openModelByModelId(90);
    settle();
    auto* window = dynamic_cast<RechargeModel*>(topWindow());
    ASSERT_NE(window, nullptr);
    auto* tab = dynamic_cast<ReCenterLayer*>(window->shownTabLayer());
    ASSERT_NE(tab, nullptr);
    struct Case {
        const char* name;
        int level, current, needed;
        uint8_t recharged;
        const char* topText;
        const char* panel;
        bool fill;
    } cases[] = {
        {"topup-first", 0, 0, 10, 0, "", "3203", false},
        {"topup-next", 1, 60, 100, 1, "", "3202", true},
        {"topup-top", 4, 3000, 2000, 1, "The highest VIP level.", "3202", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VipLevelData* vip = VipLevelData::instance();
        vip->vipLevel = static_cast<int16_t>(c.level);
        vip->recharged = c.current;
        vip->rechargeNeeded = c.needed;
        vip->rechargedFlag = c.recharged;
        vip->levelText = c.topText;
        tab->loadReCenter();
        settle();
        shoot(c.name);
        expectColour(Point(10, 100), c.panel);
        // The fill starts at the frame's left edge (x 30, y 244).
        expectColour(Point(33, 244), c.fill ? "3222" : "3221");
        expectColour(Point(300, 20), "3201");  // a package cell
        EXPECT_EQ(tab->getGiftGrid() == nullptr, c.topText[0] != 0);
    }
}

TEST_F(RechargeShotsTest, TheVipPageAndTheActivityTab) {
    MainCityScene::openModelByModelId(92);
    settle();
    ASSERT_NE(topWindow(), nullptr);
    shoot("vip");
    // The page's two boxes with their bars, the buy button on the right one.
    expectColour(Point(32 + 5 + 100, 40), "3204");
    expectColour(Point(32 + 209 + 20, 40), "3204");
    MainCityScene::openModelByModelId(91);
    settle();
    shoot("activity");
    // The bar from x 30, filled for 1 % of its 320.
    expectColour(Point(31, 20), "1922");
    expectColour(Point(100, 20), "1921");
}

TEST_F(RechargeShotsTest, TheRefineAnimationCoversTheScreenUntilItGoes) {
    MainCityScene::openModelByModelId(44);
    settle();
    auto* window = dynamic_cast<SpiritModel*>(topWindow());
    ASSERT_NE(window, nullptr);
    auto* refine = dynamic_cast<SpiritRefineLayer*>(window->shownTabLayer());
    ASSERT_NE(refine, nullptr);
    ASSERT_FALSE(refine->getSelection().empty()) << "the first cell is ticked";
    refine->RefineButtonBack(nullptr);
    settle();
    ASSERT_NE(refine->getAnimation(), nullptr);
    frames(2100);  // the gains show after 2 s
    ASSERT_NE(refine->getAnimation(), nullptr);
    shoot("refine-animation");
    // The disc at the centre; the corners darkened.
    const Pixel corner = at(Point(5, 5));
    EXPECT_LT(corner[0] + corner[1] + corner[2], 120);
    expectColour(Point(240, 160), "541011", 40);
    for (int i = 0; i < 40 && refine->getAnimation(); ++i) frames(100);
    EXPECT_EQ(refine->getAnimation(), nullptr) << "gone after its 5 s";
}

}  // namespace
}  // namespace reward_test
