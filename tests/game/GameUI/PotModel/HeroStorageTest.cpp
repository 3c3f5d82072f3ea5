// The heroes tab of the full window against the devserver: dismissal asks
// first for the best qualities and acts on the hero it asked about,
// synthesis of souls, the way to the technologies and the empty tab.
#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "game/GameUI/PotModel/HeroHouseLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/ScienceModel/ScienceLayer.h"
#include "game/GameUI/ScienceModel/ScienceModel.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/GeneralListData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace storage_test {
namespace {

class HeroStorageTest : public StorageTest {
protected:
    HeroHouseLayer* openHeroes() {
        PotModel* window = PotModel::openStorage(PotModel::kTabHeroes);
        settle();
        return dynamic_cast<HeroHouseLayer*>(window->getShownLayer());
    }
};

// Catalogue qualities 3 and 4 ask first; quality 2 goes at once.
TEST_F(HeroStorageTest, DismissalAsksFirstForTheBestQualities) {
    const struct {
        int generalId;
        int quality;
        bool asks;
    } rows[] = {{100005, 4, true}, {100008, 3, true}, {100007, 2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.generalId);
        resetStorage();
        openHeroes();
        choose(heroIndex(row.generalId));
        EXPECT_EQ(buttonCaptions(popup()), (std::vector<std::string>{"Dismiss", "Advance"}));
        const int before = sent(4010);
        press(popup(), HeroHouseLayer::kTagRecruit);
        settle();
        if (row.asks) {
            EXPECT_EQ(sent(4010), before);
            ASSERT_EQ(alerts().size(), 1u);
            alerts()[0]->sureCallBack(nullptr);
            settle();
        }
        EXPECT_EQ(sent(4010), before + 1);
        EXPECT_EQ(item(lastQuery(4010), "Optype"), "2");
        EXPECT_EQ(item(lastQuery(4010), "GeneralId"), std::to_string(row.generalId));
        EXPECT_EQ(heroIndex(row.generalId), -1) << "the list came again without the hero";
        EXPECT_EQ(popup(), nullptr);
        topWindow()->closeModalLayer(true, true);
        advance(200);
        dropToast();
    }
}

// The alert dismisses the hero it asked about, even when the list changed
// under it; a selection past a shorter list does nothing.
TEST_F(HeroStorageTest, TheAlertActsOnTheHeroItAskedAbout) {
    openHeroes();
    choose(heroIndex(100005));
    press(popup(), HeroHouseLayer::kTagRecruit);
    settle();
    ASSERT_EQ(alerts().size(), 1u);
    // Another order comes in meanwhile (a refresh of the same list).
    wire::WireWriter other;
    other.u8(0).i16(1);
    other.i32(100007).i16(3).i32(300).i32(0).i16(70).i16(60).i16(50).i16(40).u8(2).i32(0).u8(0).u8(0);
    other.i16(1).i16(2).i16(1001).wstr("Gale Rook").wstr("h100007").recordEnd();
    other.u8(0).i16(0);
    script(1026, other.bytes());
    GameAction::Instance()->ActionRequest(1026);
    settle();
    ASSERT_EQ(GeneralListData::instance()->heroes.size(), 1u);
    unscript();
    alerts()[0]->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(item(lastQuery(4010), "GeneralId"), "100005");
    dropToast();

    // The popup's hero is gone from a shorter list: its button does nothing.
    script(1026, other.bytes());
    GameAction::Instance()->ActionRequest(1026);
    settle();
    unscript();
    auto* heroes = dynamic_cast<HeroHouseLayer*>(topStorage()->getShownLayer());
    ASSERT_NE(heroes, nullptr);
    wire::WireWriter none;
    none.u8(0).i16(0).u8(0).i16(0);
    choose(0);
    script(1026, none.bytes());
    GameAction::Instance()->ActionRequest(1026);
    settle();
    const size_t before = requests().size();
    heroes->recruitCallBack(nullptr);
    heroes->synCallBack(nullptr);
    settle();
    EXPECT_EQ(requests().size(), before);
}

// Souls synthesise into their hero; the list comes again.
TEST_F(HeroStorageTest, SoulsSynthesise) {
    openHeroes();
    const auto& souls = GeneralListData::instance()->souls;
    int soul = -1;
    for (size_t i = 0; i < souls.size(); ++i)
        if (souls[i]->itemId == 604) soul = static_cast<int>(i);
    ASSERT_GE(soul, 0);
    const int lists = sent(1026);
    choose(static_cast<int>(GeneralListData::instance()->heroes.size()) + soul);
    EXPECT_EQ(buttonCaptions(popup()), (std::vector<std::string>{"Dismiss", "Synthesis"}));
    press(popup(), HeroHouseLayer::kTagSecond);
    settle();
    EXPECT_EQ(item(lastQuery(4002), "ShopId"), "604");
    EXPECT_EQ(item(lastQuery(4002), "Num"), "1");
    EXPECT_EQ(lastQuery(4002).find("PropsStr"), std::string::npos);
    EXPECT_EQ(sent(1026), lists + 1);
    EXPECT_GE(heroIndex(100004), 0);
    EXPECT_TRUE(toastSays("Dara Quill joins you."));
    EXPECT_EQ(popup(), nullptr);
}

// "Advance" closes the storage and opens the technologies.
TEST_F(HeroStorageTest, AdvanceOpensTheTechnologies) {
    openHeroes();
    PotModel* storage = topStorage();
    choose(heroIndex(100002));
    press(popup(), HeroHouseLayer::kTagSecond);
    advance(200);
    EXPECT_EQ(popup(), nullptr);
    auto* technologies = dynamic_cast<ScienceModel*>(topWindow());
    ASSERT_NE(technologies, nullptr);
    // Asked for tab 1, it lands on its only tab, the technologies' grid.
    ASSERT_NE(technologies->scienceLayer(), nullptr);
    EXPECT_EQ(technologies->shownTabLayer(), technologies->scienceLayer());
    settle();
    EXPECT_GT(technologies->scienceLayer()->getGrid()->getAllCount(), 0);
    EXPECT_NE(topWindow(), storage);
    EXPECT_EQ(TabModelLayer::openCount(), 1);
}

// No hero and no soul: the label and an empty grid.
TEST_F(HeroStorageTest, AnEmptyListSaysSo) {
    wire::WireWriter none;
    none.u8(0).i16(0).u8(0).i16(0);
    script(1026, none.bytes());
    HeroHouseLayer* heroes = openHeroes();
    ASSERT_NE(heroes, nullptr);
    EXPECT_TRUE(hasText(heroes, "You have no heroes or souls yet."));
    EXPECT_EQ(heroes->getGrid()->getAllCount(), 0);
}

}  // namespace
}  // namespace storage_test
