// The reward, activity and shop windows drawn on a real offscreen GLES2
// context against the devserver, kept as PNGs in the build folder
// (reward-shots/) and checked at a few pixels.
#include <gtest/gtest.h>

#include "OffscreenShots.h"
#include "RewardWindowTest.h"
#include "CCKit/CCButton.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"
#include "game/GameUI/CollectLayer/CollectLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/SignInData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

class RewardShotsTest : public city_test::OffscreenShots<RewardWindowTest> {
protected:
    bool entersCity() const override { return false; }
    void shoot(const std::string& name) {
        frames(400);  // past every pop-in
        city_test::OffscreenShots<RewardWindowTest>::shoot("reward-shots", name);
    }
    void closeTop() {
        if (TabModelLayer* w = topWindow()) w->closeModalLayer(true, true);
        settle();
    }
};

TEST_F(RewardShotsTest, TheNewItemPopupsTutorialOpensOnItsButton) {
    enterCity();
    closeAlerts();
    NewbieGuideLayer::instance()->setNoveiceGuideId(110);
    NewbieGuideLayer::instance()->setSmallStep(3);
    auto* item = SurpriseLayer::createWithItemSurprise(205, "st-205", 1, 1);
    shoot("new-item-guide");
    auto* button = dynamic_cast<CCButton*>(item->getChildByTag(201));  // the piece of equipment's action
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(NewbieGuideLayer::instance()->getSmallStep(), 4);
    // The opening's frame lies on the button; the panel beside it is dimmed.
    const Size b = button->getContentSize();
    // Its corner above the name: the frame, clear inside, is 20 points out.
    expectColour(inNode(button, -b.width / 2 - 19, b.height / 2 + 19), "20376");
    EXPECT_FALSE(render_test::nearPixel(at(inNode(item, 14, 120)), colourOf("1006"), 12));
    item->closeCallBack(nullptr);
    settle();
    NewbieGuideLayer::freeInstance();
}

TEST_F(RewardShotsTest, EachMainWindow) {
    enterCity();
    closeAlerts();

    // The pick-a-card reward, before and after its cards turn.
    SignInData::instance()->pending = 2;
    SignInData::instance()->surpriseId = 0;
    auto* cards = SignInLayer::create(SignInLayer::kSignIn, 1);
    settle();
    shoot("pick-a-card");
    SingleGridLayer* first = cards->getGrid()->getCell(4);
    ASSERT_NE(first, nullptr);
    expectColour(inNode(first, 6, 6), "28002");
    // Taps are in the 480 x 320 frame, not this one: the pick goes straight to the window.
    cards->getGrid()->setSelectIndex(4);
    cards->gridScrollClick(cards->getGrid());
    settle();  // the answer first, then the second the others wait
    frames(2500);
    shoot("pick-a-card-turned");
    ASSERT_TRUE(cards->isFinished());
    expectColour(cards->getChildByTag(SignInLayer::kTagClose)->convertToWorldSpace(Point(-30, -10)), "20301", 24);
    cards->closeButtonBack(nullptr);
    settle();

    // The sign-in surprise box and the new-item popup.
    auto* box = SurpriseLayer::createWithSignInSurprise(7, 3);
    settle();
    shoot("surprise-box");
    ASSERT_TRUE(box->isFilled());
    expectColour(inNode(box, 14, 120), "1006");  // inside the panel picture's frame
    box->closeCallBack(nullptr);
    settle();
    auto* item = SurpriseLayer::createWithItemSurprise(205, "st-205", 1, 1);
    shoot("new-item");
    expectColour(inNode(item, 14, 120), "1006");
    item->closeCallBack(nullptr);
    settle();

    // The activities hub: the list, the meal and the pawn shop.
    MainCityScene::openModelByModelId(20);
    settle();
    shoot("activities");
    TabModelLayer* hub = topWindow();
    ASSERT_NE(hub, nullptr);
    showTab(hub, 1);
    shoot("meal");
    showTab(hub, 2);
    shoot("pawn-shop");
    closeTop();

    // Sign-in gifts.
    MainCityScene::openModelByModelId(69);
    settle();
    shoot("sign-in-gifts");
    closeTop();

    // The mall's goods, its spirit shop and its gem exchange.
    MainCityScene::openModelByModelId(1);
    settle();
    shoot("mall");
    TabModelLayer* mall = topWindow();
    ASSERT_NE(mall, nullptr);
    showTab(mall, 3);
    shoot("spirit-shop");
    showTab(mall, 4);
    shoot("gem-exchange");
    closeTop();

    // The levy.
    MainCityScene::openModelByModelId(95);
    settle();
    shoot("levy");
    closeTop();
}

}  // namespace
}  // namespace reward_test
