// Short, empty and garbled lists read as empties; touches while an answer
// is awaited go nowhere; a window closed while its request is out is left
// alone by the answer.
#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "game/GameUI/PotModel/GemPotLayer.h"
#include "game/GameUI/PotModel/HeroHouseLayer.h"
#include "game/GameUI/PotModel/MethodPotLayer.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/GemPotData.h"
#include "game/data/GeneralListData.h"
#include "game/data/PotData.h"
#include "game/data/SkillData.h"

using namespace engine;

namespace storage_test {
namespace {

class BadInputTest : public StorageTest {};

TEST_F(BadInputTest, ShortOrEmptyListsGiveEmptyGrids) {
    const struct {
        int id;
        int tab;
        std::function<size_t()> entries;
    } lists[] = {
        {1010, PotModel::kTabItems, [] { return PotData::instance()->items.size(); }},
        {1010, PotModel::kTabEquips, [] { return PotData::instance()->equips.size(); }},
        {1026, PotModel::kTabHeroes,
         [] { return GeneralListData::instance()->heroes.size() + GeneralListData::instance()->souls.size(); }},
        {1230, PotModel::kTabGems, [] { return GemPotData::instance()->gems.size(); }},
        {1700, PotModel::kTabManuals, [] { return SkillData::instance()->skills.size(); }},
    };
    for (const auto& list : lists) {
        for (auto fault : {devserver::FaultMode::Empty, devserver::FaultMode::Truncate}) {
            SCOPED_TRACE(std::to_string(list.id) + (fault == devserver::FaultMode::Empty ? " empty" : " cut"));
            // Cut inside the first record of the list.
            server_.setFault(list.id, devserver::Fault{0, fault, 12});
            PotModel* window = PotModel::openStorage(list.tab);
            settle();
            advance(100);
            EXPECT_EQ(list.entries(), 0u);
            ASSERT_NE(window->getShownLayer(), nullptr);
            // Every cell draws as it can; a touch on the first finds nothing.
            if (GridScrollLayer* grid = shownGrid(window))
                if (Node* cell = showCell(grid, 0)) tapMiddle(cell);
            settle();
            EXPECT_EQ(popup(), nullptr);
            unscript();
            window->closeModalLayer(true, true);
            advance(200);
            dropToast();
        }
    }
}

// While a request is out the waiting overlay takes every touch.
TEST_F(BadInputTest, TouchesDuringAWaitDoNothing) {
    PotModel* window = PotModel::openStorage(PotModel::kTabItems);
    settle();
    advance(350);
    server_.setFault(1003, devserver::Fault{400, devserver::FaultMode::None, 0});
    Node* locked = showCell(shownGrid(window), 30);
    Node* open = showCell(shownGrid(window), 20);
    ASSERT_NE(locked, nullptr);
    tapMiddle(locked);
    for (int i = 0; i < 3; ++i) {
        tapMiddle(open);
        tapMiddle(locked);
    }
    settle();
    EXPECT_EQ(sent(1003), 1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(alerts().size(), 1u) << "the one price asked for";
}

// An equipment picker closed while its 1046 is out: the answer finds no
// one (no reload, nothing shown), and nothing breaks.
TEST_F(BadInputTest, ClosingTheWindowDuringTheChoiceIsSafe) {
    PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, 0, "", 1);
    settle();
    PotModel* window = topStorage();
    ASSERT_NE(window, nullptr);
    advance(350);
    tapMiddle(showCell(shownGrid(window), equipIndex("E1")));
    ASSERT_NE(popup(), nullptr);
    server_.setFault(1046, devserver::Fault{300, devserver::FaultMode::None, 0});
    press(popup(), PotLayer::kOpWear);
    popup()->closeSecModelLayer();
    window->closeModalLayer(true, true);
    advance(200);
    EXPECT_EQ(TabModelLayer::openCount(), 0);
    const int reloads = sent(1045);
    settle();
    advance(100);
    EXPECT_EQ(sent(1046), 1);
    EXPECT_EQ(sent(1045), reloads);
    EXPECT_TRUE(toastTexts().empty());
}

}  // namespace
}  // namespace storage_test
