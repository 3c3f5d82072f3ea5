#pragma once
// The hero and equipment windows over the city against the whole devserver
// (the storage's fixture): the lord's card wears pieces of types 1, 2, 4
// and 7 (W1, W2 at the level cap, W4, W7 with a gem) and four manuals (M11
// talent, M12 battle-able, M13 battle-able and upgradable, M14 plain).
#include <string>

#include "StorageFixture.h"

class EquipModel;
class EquipUpLayer;
class HeroListLayer;
class HeroModel;

namespace heroes_test {

class HeroesTest : public storage_test::StorageTest {
protected:
    // The hero window of a module, its answers handled; its list.
    HeroListLayer* openHeroes(unsigned moduleId = 12);
    // The equipment window of a module, answers handled; its content.
    EquipUpLayer* openEquipment(unsigned moduleId = 7);
    static HeroModel* heroWindow();
    static EquipModel* equipWindow();
    // Taps slot button i of a slot card.
    void tapSlot(engine::Node* slotCard, int i);
    // Taps a popup button by its caption.
    void pressCaption(engine::Node* parent, const std::string& caption);
    int count(int actionId) const { return sent(actionId); }
    // The player's record at the server.
    nlohmann::json& record();
};

}  // namespace heroes_test
