// The city drawn on a real offscreen GLES2 context, against the devserver:
// screenshots of the city with its plates, menu bar and a bird, the folded
// menu, a window from the row, the level-up notice and the module-unlock
// popup, checked at a few pixels and kept as PNGs in the build folder
// (city-shots/).
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "OffscreenShots.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/EaglesShootingLayer/EaglesShootingLayer.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/UpgradeLayer/UpgradeLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/data/MainCityData.h"

using namespace engine;

namespace city_test {
namespace {

class CityRenderTest : public OffscreenShots<CityTest> {
protected:
    void shoot(const std::string& name) { OffscreenShots<CityTest>::shoot("city-shots", name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runFrames(1000.0 / 30);
    }
};

TEST_F(CityRenderTest, TheCityItsMenuABirdAWindowTheLevelUpNoticeAndAnUnlock) {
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
    // A row button out, left of its icon and above its caption.
    Node* row = bar()->getChildByTag(RollMenuLayer::kTagRowBase);
    ASSERT_NE(row, nullptr);
    const Point rowAt = row->getPosition() + Point(-16, 10);
    expectColour(rowAt, "20800");

    // Folded: the row's place shows the town again.
    bar()->operatCallback(nullptr);
    frames(12);
    shoot("city-folded");
    EXPECT_FALSE(render_test::nearPixel(at(rowAt), colourOf("20800"), 12));

    // A window from the row: the equipment, the lord's pieces and the panel.
    bar()->operatCallback(nullptr);
    frames(12);
    bar()->menuCallBack(row->getParent()->getChildByTag(RollMenuLayer::kTagRowBase + 1));
    auto* equip = dynamic_cast<EquipModel*>(topWindow());
    ASSERT_NE(equip, nullptr);
    ASSERT_NE(equip->shownTabLayer(), nullptr);
    frames(2);
    shoot("equipment-window");
    expectColour(Point(230, 12), "1009");
    equip->closeCallBack(nullptr);
    settle();
    frames(2);

    // The level-up notice over the city.
    UpgradeLayer* notice = UpgradeLayer::create(13, true);
    ASSERT_NE(notice, nullptr);
    frames(2);
    shoot("level-up");
    expectColour(inNode(notice, 14, 14), "1006");  // inside the panel picture's frame
    notice->btnCallBack(nullptr);
    settle();

    // The module-unlock popup of the formation's screen model.
    MainCityData::instance()->unlockModuleId = 14;
    city()->loadModuleLock();
    frames(2);
    shoot("module-unlock");
    CCModalLayer* popup = city()->getModulePopup();
    ASSERT_NE(popup, nullptr);
    // The unlock's text in its box, the go button under it.
    expectColour(inNode(popup, 14, 52), "1008");
    expectColour(inNode(popup, 100, 18), "20301");
    // Left open: the city lets it go when it goes, as at a logout over it.
}

}  // namespace
}  // namespace city_test
