/*
 * Opens the hero and equipment windows by module number and works them through taps. Opening
 * settles before it looks at the top window, so the first answers are handled; the result is null
 * if another kind of window is on top. The tap helpers move the clock on before a tap and settle
 * after it, so a check can follow at once.
 */
#include "HeroesFixture.h"

#include "CCKit/CCButton.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/EquipModel/EquipUpLayer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"

using namespace engine;

namespace heroes_test {

HeroListLayer* HeroesTest::openHeroes(unsigned moduleId) {
    MainCityScene::openModelByModelId(moduleId);
    settle();
    HeroModel* w = heroWindow();
    return w ? dynamic_cast<HeroListLayer*>(w->tabLayer(0)) : nullptr;
}

EquipUpLayer* HeroesTest::openEquipment(unsigned moduleId) {
    MainCityScene::openModelByModelId(moduleId);
    settle();
    EquipModel* w = equipWindow();
    return w ? w->getEquipUpLayer() : nullptr;
}

HeroModel* HeroesTest::heroWindow() { return dynamic_cast<HeroModel*>(topWindow()); }
EquipModel* HeroesTest::equipWindow() { return dynamic_cast<EquipModel*>(topWindow()); }

void HeroesTest::tapSlot(Node* slotCard, int i) {
    auto* card = dynamic_cast<EquipLayer*>(slotCard);
    ASSERT_NE(card, nullptr);
    Node* button = card->slotButton(i);
    ASSERT_NE(button, nullptr) << "no slot " << i;
    clock_.advanceMicros(300000);
    tapMiddle(button);
    settle();
}

void HeroesTest::pressCaption(Node* parent, const std::string& caption) {
    ASSERT_NE(parent, nullptr);
    const auto captions = buttonCaptions(parent);
    for (Node* child : each<Node>(parent->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child); b && hasText(b, caption)) {
            clock_.advanceMicros(300000);
            tapMiddle(b);
            settle();
            // Stops at the first match: the tap may have closed the popup whose children are being
            // walked.
            return;
        }
    ADD_FAILURE() << "no button " << caption;
}

// The live record, so writes take effect at the server.
nlohmann::json& HeroesTest::record() { return full_.players.of("10001"); }

}  // namespace heroes_test
