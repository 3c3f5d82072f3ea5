// The equipment slot card on the world's catalogues: what each slot shows
// and reports, the selected index in both layouts, and records that vanish.
#include <gtest/gtest.h>

#include "game/GameUI/CityTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/data/Card1012Data.h"
#include "game/data/EquipInfo.h"

using namespace engine;

namespace heroes_test {
namespace {

// Writes every delegate call into one list of strings, so a test compares which callbacks ran,
// with what, and in which order across the different callbacks. For a filled slot the storage id
// comes before the piece itself: "id A", then "piece A".
struct Reports : EquipLayerDelegate {
    std::vector<std::string> seen;
    void notifyEquipLayerToInfo(const RmsMarketItemInfo*, const EquipInfo* piece) override {
        seen.push_back("piece " + piece->storageId);
    }
    // The type is recorded as a number so that manual slots can be told apart: slot 1 gives
    // "manual M1 11".
    void notifyEquipLayerToInfo(const SkillInfo* manual, EquipTypeType type) override {
        seen.push_back("manual " + manual->storageId() + " " + std::to_string(type));
    }
    void notifyEquipLayerToStorageId(std::string id) override { seen.push_back("id " + id); }
    void notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType type) override {
        seen.push_back("empty " + std::to_string(type));
    }
    void notifyEquipLayerToHeroCard() override { seen.push_back("hero"); }
};

// The smallest piece the slot card can work with. The number in int2 is what gets looked up in the
// item tables, so 211 yields an icon while 9999 finds nothing.
EquipInfo worn(const std::string& id, int item) {
    EquipInfo e;
    e.storageId = id;
    e.int2 = item;
    e.short3 = 1;
    return e;
}

// The item tables must be loaded before a layer is filled. The card list is a singleton, so it is
// freed after each test; otherwise cards of one test would still be there in the next.
class EquipLayerTest : public city_test::CityUnitTest {
protected:
    void SetUp() override {
        CityUnitTest::SetUp();
        loadTables();
    }
    void TearDown() override {
        Card1012Data::freeInstance();
        CityUnitTest::TearDown();
    }
    // Appends a card to the shared list and returns a reference into that list, not a copy. Finish
    // with the reference before the list grows again. A generalId of 0 makes a card without a
    // general.
    CardInfo& card(std::vector<EquipInfo> equips, int generalId = 100001) {
        Card1012Data* d = Card1012Data::forceInstance();
        CardInfo& c = d->cards.emplace_back();
        c.cardId = 1;
        c.owned = 1;
        c.generalId = generalId;
        c.short12 = 1;
        c.name = "Aren Vale";
        c.equips = std::move(equips);
        return c;
    }
    Reports reports_;
};

// Each row loads one set of pieces, selects one slot and compares the whole report. The slots 0,
// 1, 2 and 3 stand for the types 1, 2, 4 and 7, which is why an empty belt slot reports "empty 7".
TEST_F(EquipLayerTest, SlotsShowAndReportTheirPieces) {
    const struct {
        const char* name;
        std::vector<EquipInfo> equips;
        int slot;
        std::vector<std::string> seen;
        bool icon;
    } rows[] = {
        {"no equipment: weapon", {}, 0, {"empty 1"}, false},
        {"no equipment: armour", {}, 1, {"empty 2"}, false},
        {"no equipment: boots", {}, 2, {"empty 4"}, false},
        {"no equipment: belt", {}, 3, {"empty 7"}, false},
        {"two of a type: the first", {worn("A", 211), worn("B", 211)}, 0, {"id A", "piece A"}, true},
        {"a missing item ends the search", {worn("X", 9999), worn("A", 211)}, 0, {"empty 1"}, false},
        {"a belt", {worn("A", 211), worn("Z", 215)}, 3, {"id Z", "piece Z"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder is shared by the rows. Since it is cleared before initLoad, the comparison
        // also proves that loading by itself reports nothing.
        reports_.seen.clear();
        EquipLayer* layer = EquipLayer::create();
        ASSERT_NE(layer, nullptr);
        layer->setDelegate(&reports_);
        layer->initLoad(&card(row.equips), true, true);
        Node* content = layer->slotContent(row.slot);
        // Without this check a null content would pass below as an icon, because the cast of null
        // is null as well.
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(dynamic_cast<LabelTTF*>(content) == nullptr, row.icon);
        layer->setSelectedIndex(row.slot);
        EXPECT_EQ(reports_.seen, row.seen);
        EXPECT_EQ(layer->getSelectedIndex(), row.slot);
    }
}

TEST_F(EquipLayerTest, TheLayoutsKeepTheirIndices) {
    CardInfo& c = card({worn("A", 211)});
    SkillInfo manual;
    manual.slot = 1;
    manual.name = "M1";
    c.skills.push_back(manual);
    EquipLayer* layer = EquipLayer::create();
    layer->setDelegate(&reports_);
    // Manuals only: manual slot 1 at the first place, reported as 11.
    layer->initLoad(&c, false, true);
    EXPECT_EQ(layer->getContentSize().width, 190);
    // Four places are enough for one kind, so the button at index 4 is hidden.
    EXPECT_FALSE(layer->slotButton(4)->isVisible());
    EXPECT_EQ(layer->slotContent(0)->getPosition(), layer->slotPosition(0));
    layer->setSelectedIndex(0);
    EXPECT_EQ(reports_.seen, (std::vector<std::string>{"id M1", "manual M1 11"}));
    // Both kinds: button 5 is manual slot 2 (index 1), button 2 the boots.
    layer->initLoad(&Card1012Data::instance()->cards[0], true, true);
    // Drops the reports of the manuals-only layout, which used the same recorder.
    reports_.seen.clear();
    layer->setSelectedIndex(5);
    // The selected index counts within its kind: button 5 less the four equipment buttons gives 1.
    EXPECT_EQ(layer->getSelectedIndex(), 1);
    EXPECT_EQ(reports_.seen, (std::vector<std::string>{"empty 12"}));
    layer->setSelectedIndex(2);
    EXPECT_EQ(layer->getSelectedIndex(), 2);
    EXPECT_NE(layer->getChildByTag(EquipLayer::kTagHeroCard), nullptr);
}

TEST_F(EquipLayerTest, NoHeroCardWithoutAGeneralAndNoReportsWithoutADelegate) {
    EquipLayer* layer = EquipLayer::create();
    layer->initLoad(&card({}, 0), true, true);
    EXPECT_EQ(layer->getChildByTag(EquipLayer::kTagHeroCard), nullptr);
    // The same layer is loaded a second time, now with a general, and the hero card must appear.
    layer->initLoad(&card({}), true, true);
    layer->clickHeroCard(layer->getChildByTag(EquipLayer::kTagHeroCard));  // no delegate: nothing
    layer->setDelegate(&reports_);
    layer->clickHeroCard(nullptr);
    // A single "hero" proves both halves: the click before the delegate was set left no trace, and
    // the later one reported although its sender was null.
    EXPECT_EQ(reports_.seen, (std::vector<std::string>{"hero"}));
}

// The card list is refilled by another reply (devouring's 1202 keeps no slot
// ids): the slot card finds nothing and reports nothing.
TEST_F(EquipLayerTest, ARefilledListLeavesNothingDangling) {
    EquipLayer* layer = EquipLayer::create();
    layer->setDelegate(&reports_);
    layer->initLoad(&card({worn("A", 211)}), true, true);
    Card1012Data::forceInstance()->cards.emplace_back();  // a 1202 card: slot id 0
    EXPECT_EQ(layer->getCardInfo(), nullptr);
    // A slot without a card is not the same as an empty slot: not even an "empty" report may come
    // from any place.
    for (int i = 0; i < EquipLayer::kSlots; ++i) layer->setSelectedIndex(i);
    EXPECT_TRUE(reports_.seen.empty());
}

}  // namespace
}  // namespace heroes_test
