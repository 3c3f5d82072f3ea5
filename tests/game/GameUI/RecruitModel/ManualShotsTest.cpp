// The recruit and manual windows drawn on a real offscreen GLES2 context
// against the devserver, kept as PNGs in the build folder (manual-shots/)
// and checked at a few pixels.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "OffscreenShots.h"
#include "RewardWindowTest.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/MethodModel/MethodModel.h"
#include "game/GameUI/MethodModel/MethodPlunderLayer.h"
#include "game/GameUI/MethodModel/MethodSynLayer.h"
#include "game/GameUI/MethodModel/MethodUpgradeLayer.h"
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"
#include "game/GameUI/RecruitModel/RecruitLayer.h"
#include "game/GameUI/RecruitModel/RecruitModel.h"
#include "game/GameUI/RecruitModel/RecruitSelectCardLayer.h"
#include "game/data/RecruitData.h"

using namespace engine;

namespace reward_test {
namespace {

// Walks through the recruit and manual windows as a player would, saves a picture at each stop and
// compares chosen pixels with the colour of the placeholder picture expected there. Each test
// enters the city and closes its alerts itself, opens a window by module id, and frees the tab
// window at the end. Most points are given relative to a node found by tag, so they move with the
// layout; the others are fixed screen points. A picture has to be taken before its pixels are
// checked, since the checks refer to what was last drawn.
class ManualShotsTest : public city_test::OffscreenShots<RewardWindowTest> {
protected:
    // The tests here call enterCity() and closeAlerts() themselves as their first steps, so the
    // fixture is told not to enter on its own.
    bool entersCity() const override { return false; }
    // Hides the base method of the same name, hence the qualified call inside. The frames run
    // before the capture; a window still scaling in would put other colours under the checked
    // points.
    void shoot(const std::string& name) {
        frames(400);  // past every pop-in
        city_test::OffscreenShots<RewardWindowTest>::shoot("manual-shots", name);
    }
    void closeAll() {
        TabModelLayer::freeInstance();
        settle();
    }
};

// Covers the recruit window first and then a draw up to its reveal. The reveal depends on an offer
// from the server, so the house data must have arrived before a card can be picked.
TEST_F(ManualShotsTest, RecruitAndTheReveal) {
    enterCity();
    closeAlerts();
    MainCityScene::openModelByModelId(4);
    settle();
    auto* window = dynamic_cast<RecruitModel*>(topWindow());
    auto* layer = window ? dynamic_cast<RecruitLayer*>(window->tabLayer(0)) : nullptr;
    ASSERT_NE(layer, nullptr);
    shoot("recruit");
    // The list may be empty if no houses arrived, and objectAtIndex(0) is reached only when the
    // count is above 0; otherwise the assertion below reports the missing house.
    Node* tavern = layer->getHouses()->getChildren()->count() > 0
                       ? dynamic_cast<Node*>(layer->getHouses()->getChildren()->objectAtIndex(0))
                       : nullptr;
    ASSERT_NE(tavern, nullptr);
    Node* button = tavern->getChildByTag(RecruitLayer::kTagHouse + 1);
    ASSERT_NE(button, nullptr);
    expectColour(inNode(button, 0, -8), "26101");
    expectColour(inNode(tavern, 4, 60), "3001");

    auto* draw = new RecruitSelectCardLayer(1);
    ASSERT_TRUE(draw->init());
    settle();
    const RecruitInfo* house = draw->house();
    ASSERT_NE(house, nullptr);
    // A bare button is enough for the handler, which takes the picked offer from the tag. The tag
    // is the item type of the house's first offer, not its index.
    CCButton offer;
    offer.setButtonTagVal(house->items[0].itemType);
    draw->buttomBack(&offer);
    settle();
    // Lets the reveal play for 3.6 s before its layer and close button are looked up. The capture
    // below calls the base method directly and so adds no further 400 ms.
    frames(3600);
    ASSERT_NE(draw->getRevealLayer(), nullptr);
    Node* close = draw->getRevealLayer()->getChildByTag(RecruitSelectCardLayer::kTagClose);
    ASSERT_NE(close, nullptr);
    city_test::OffscreenShots<RewardWindowTest>::shoot("manual-shots", "reveal");
    expectColour(inNode(close, 18, -10), "20351");
    Node* panel = draw->getCardLayer() ? draw->getCardLayer()->getChildByTag(RecruitSelectCardLayer::kTagPanel) : nullptr;
    ASSERT_NE(panel, nullptr);
    expectColour(inNode(panel, 300, 4), "1334");
    closeAll();
}

// Four views in one run, in an order that matters: the levelling window is closed before the tab
// changes, and the plunder window is opened last, from the synthesis tab.
TEST_F(ManualShotsTest, WearingLevellingSynthesisAndPlunder) {
    enterCity();
    closeAlerts();
    MainCityScene::openModelByModelId(68);
    settle();
    auto* window = dynamic_cast<MethodModel*>(topWindow());
    auto* wearing = window ? dynamic_cast<MethodUpgradeLayer*>(window->tabLayer(MethodModel::kTabWearing)) : nullptr;
    ASSERT_NE(wearing, nullptr);
    shoot("wearing");
    ASSERT_TRUE(wearing->getEquipLayer()->isVisible());
    expectColour(inNode(wearing->getPanel(), 12, 12), "1009");
    // The selected hero's card between the manual slots and the panel.
    Node* card = wearing->getEquipLayer()->getChildByTag(EquipLayer::kTagHeroCard);
    ASSERT_NE(card, nullptr);
    expectColour(inNode(card, 6, 75), "1105");

    MethodUpLayer* levelling = MethodUpLayer::create("M1");
    ASSERT_NE(levelling, nullptr);
    shoot("levelling");
    expectColour(Point(150, 132), "27001");
    expectColour(Point(42, 72), "20101");
    // Closes the levelling window so that it no longer covers the synthesis tab that is shown and
    // captured next.
    levelling->backCallBack(nullptr);
    settle();

    showTab(window, MethodModel::kTabSynthesis);
    auto* syn = dynamic_cast<MethodSynLayer*>(window->tabLayer(MethodModel::kTabSynthesis));
    ASSERT_NE(syn, nullptr);
    // The second manual is chosen because its fragment 1 is missing; the pixel check on that
    // fragment and the plunder opened below both use this same index.
    syn->setSelectedIndex(1);
    shoot("synthesis");
    expectColour(Point(127 - 38, 184 + 17), "1014");
    Node* missing = syn->getChildByTag(MethodSynLayer::kTagFragment + 1);
    ASSERT_NE(missing, nullptr);
    expectColour(inNode(missing, 4, 4), "20101");

    CCButton page;
    page.setButtonTagVal(1);
    syn->btnBackFrag(&page);
    settle();
    shoot("plunder");
    expectColour(Point(370 + 25, 300 - 6), "1352");
    closeAll();
}

}  // namespace
}  // namespace reward_test
