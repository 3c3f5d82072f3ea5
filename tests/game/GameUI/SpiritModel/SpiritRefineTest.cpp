// Spirit refining as a player uses it: the list of the tab, ticks in their
// order, the summary, the three id lists of 3700, the gains added and the
// reward animation.
#include <gtest/gtest.h>

#include "../ScreenFixture.h"
#include "engine/base/Array.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/SpiritModel/SpiritModel.h"
#include "game/GameUI/SpiritModel/SpiritRefineLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/MainCityData.h"
#include "game/data/PotData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsMarketItemData.h"
#include "tools/devserver/ReplyHelpers.h"

using namespace engine;

namespace screen_test {
namespace {

// Each test starts on tab 1 with its list already filled from the server. The refine layer belongs
// to the window and is only borrowed here.
class SpiritRefineTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        loadWorldTable(7009, CCRmsActionHelper::doAction7009);
        loadWorldTable(7013, CCRmsActionHelper::doAction7013);
        window = new SpiritModel();
        ASSERT_TRUE(window->init());
        window->setTabIndex(1, Point(), 0, false);  // as module 44 opens it
        // The request alone proves only that the list was asked for; the wait on the grid below
        // proves that the reply was handled.
        ASSERT_TRUE(waitForRequests(1010, 1));
        refine = dynamic_cast<SpiritRefineLayer*>(window->shownTabLayer());
        ASSERT_NE(refine, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return refine->getGrid()->getAllCount() > 0; }));
    }
    void TearDown() override {
        RmsMarketItemData::freeInstance();
        RMSAction7013::freeInstance();
        ScreenTest::TearDown();
    }
    // Selects the cell and then calls the grid's click handler, as a touch would. It toggles: a
    // second call on the same cell takes the tick away.
    void tick(int i) {
        refine->getGrid()->setSelectIndex(i);
        refine->gridScrollClick(refine->getGrid());
    }
    // Tells an empty value from a missing one. In "&Ids1=&Ids2=604%2C606&", Ids1 gives "", Ids2
    // gives "604,606" and Ids3 gives "?". The leading & means that the first parameter of a query
    // is not found.
    std::string item(const std::string& r, const std::string& key) {
        const size_t at = r.find("&" + key + "=");
        if (at == std::string::npos) return "?";
        const size_t from = at + key.size() + 2, end = r.find('&', from);
        return devserver::percentDecoded(r.substr(from, end == std::string::npos ? std::string::npos : end - from));
    }
    bool toastShown() const { return CCTipsLayer::current() != nullptr; }

    SpiritModel* window = nullptr;
    SpiritRefineLayer* refine = nullptr;
};

TEST_F(SpiritRefineTest, EquipmentGoesInTickingOrderAndItsGainsAreAdded) {
    EXPECT_TRUE(refine->getIsEquip());
    EXPECT_EQ(refine->getGrid()->getAllCount(), 7);
    EXPECT_EQ(refine->getHint()->getString(), "Tick the equipment to melt into spirit.");
    // The first cell starts ticked; then a part and another whole piece.
    const auto& equips = PotData::instance()->equips;
    const RmsMarketItemData* catalogue = RmsMarketItemData::instance();
    auto isPart = [&](size_t i) { return catalogue->getRmsMarketItemInfo(equips[i]->itemId)->type == 202; };
    ASSERT_FALSE(isPart(0));
    size_t part = 0, whole = 0;
    // Zero stands for not found yet, which works because the search starts at 1; cell 0 is already
    // ticked and known to be whole.
    for (size_t i = 1; i < equips.size(); ++i) {
        if (isPart(i) && !part) part = i;
        if (!isPart(i) && !whole) whole = i;
    }
    ASSERT_TRUE(part && whole);
    EXPECT_EQ(refine->getSelection(), std::vector<int>{0});
    tick(static_cast<int>(part));
    tick(static_cast<int>(whole));
    // The order is that of ticking, not of the cells, so the part comes before the whole piece
    // even if its index is higher.
    EXPECT_EQ(refine->getSelection(), (std::vector<int>{0, static_cast<int>(part), static_cast<int>(whole)}));
    // Each entry counts its number times its int3: counts of 1, 3 and 1 with values 10, 5 and 20
    // would make 10 + 15 + 20 = 45.
    int expected = 0;
    for (size_t i : {size_t{0}, part, whole})
        expected += equips[i]->count * catalogue->getRmsMarketItemInfo(equips[i]->itemId)->int3;
    const SpiritRefineLayer::Summary s = refine->summarise();
    EXPECT_EQ(s.whole, 2);
    EXPECT_EQ(s.parts, 1);
    EXPECT_EQ(s.value, expected);
    EXPECT_NE(refine->getSummaryText().find(std::to_string(expected)), std::string::npos);
    // Joined now, while the list still holds all seven; after the refining it is loaded again
    // without these three.
    const std::string ids = equips[0]->storageId + "," + equips[part]->storageId + "," + equips[whole]->storageId;

    // Both are noted before the button is pressed, since the reply adds its gains to them.
    const int spirit = MainCityData::instance()->spiritValue;
    const int coins = MainCityData::instance()->coins;
    refine->RefineButtonBack(nullptr);
    ASSERT_TRUE(waitForRequests(3700, 1));
    const std::string r = requests(3700)[0];
    EXPECT_EQ(item(r, "RefiningType"), "2");
    // Empty and not "?", so the lists that are not used are still sent.
    EXPECT_EQ(item(r, "Ids1"), "");
    EXPECT_EQ(item(r, "Ids2"), "");
    EXPECT_EQ(item(r, "Ids3"), ids);
    // The animation is the sign that the reply was handled, so the gains can be read from here on.
    ASSERT_TRUE(pumpUntil([&] { return refine->getAnimation() != nullptr; }));
    EXPECT_EQ(MainCityData::instance()->spiritValue, spirit + expected);
    EXPECT_EQ(MainCityData::instance()->coins, coins + 30);
    EXPECT_EQ(refine->getSpiritLabel()->getString(), std::to_string(spirit + expected));
    EXPECT_EQ(refine->getAnimation()->getZOrder(), SpiritRefineLayer::kZAnimation);
    // The list comes again without the three; the cell selected last is ticked.
    ASSERT_TRUE(waitForRequests(1010, 2));
    ASSERT_TRUE(pumpUntil([&] { return refine->getGrid()->getAllCount() == 4; })) << "three of seven refined";
    EXPECT_EQ(refine->getSelection(), std::vector<int>{refine->getGrid()->getSelectIndex()});
    // The animation goes after 5 s.
    advance(4800);
    EXPECT_NE(refine->getAnimation(), nullptr);
    advance(400);
    EXPECT_EQ(refine->getAnimation(), nullptr);
}

TEST_F(SpiritRefineTest, HeroesAndSoulsGoInTheirListsAndATouchEndsTheAnimation) {
    // The same layer serves this tab too, so refine is not fetched again; only its mode changes.
    window->setCurTabIndex(2);
    ASSERT_TRUE(waitForRequests(1026, 1));
    ASSERT_TRUE(pumpUntil([&] { return !refine->getIsEquip(); }));
    EXPECT_EQ(refine->getHint()->getString(), "Tick the heroes and souls to melt into spirit.");
    const int heroes = refine->getGrid()->getAllCount() - 2;  // the world's two soul kinds come last
    ASSERT_GT(heroes, 0);
    // The count of heroes is also the index of the first soul: with five heroes, cells 0 to 4 are
    // heroes and 5 and 6 are souls.
    tick(heroes);
    tick(heroes + 1);
    refine->RefineButtonBack(nullptr);
    ASSERT_TRUE(waitForRequests(3700, 1));
    const std::string r = requests(3700)[0];
    EXPECT_EQ(item(r, "RefiningType"), "1");
    // No hero was ticked by the test: this is cell 0, which starts ticked when the list arrives.
    EXPECT_EQ(item(r, "Ids1"), "100001");
    EXPECT_EQ(item(r, "Ids2"), "604,606");
    EXPECT_EQ(item(r, "Ids3"), "");
    ASSERT_TRUE(pumpUntil([&] { return refine->getAnimation() != nullptr; }));
    refine->removeAnimation(nullptr);  // the touch's call-back
    // Gone at once, without a frame being run.
    EXPECT_EQ(refine->getAnimation(), nullptr);
}

TEST_F(SpiritRefineTest, NothingTickedAnswersWithTheTipAndSendsNothing) {
    tick(0);  // unticks the first cell
    EXPECT_TRUE(refine->getSelection().empty());
    refine->RefineButtonBack(nullptr);
    EXPECT_TRUE(toastShown());
    // Gives a request, had one been made, time to reach the server before the log is read.
    advance(200);
    EXPECT_TRUE(requests(3700).empty());
    // A refused refining keeps the selection and the list.
    tick(0);
    // The refusal comes from the test itself, a byte 1 and a text, without the button being
    // pressed again.
    pushReply(3700, wire::WireWriter().u8(1).wstr("No.").bytes());
    advance(50);
    // The refused reply leaves the tick where it was, unlike an accepted one, after which the list
    // is asked for again.
    EXPECT_EQ(refine->getSelection(), std::vector<int>{0});
    EXPECT_EQ(refine->getAnimation(), nullptr);
}

}  // namespace
}  // namespace screen_test
