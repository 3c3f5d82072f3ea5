// The full storage window against the devserver: tab sets with hidden
// modules, list requests on every show, the item and equipment buttons,
// buying slots, opening a box, the unbinding countdown and the tutorial's
// steps.
#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "CCKit/CCButton.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/HeroHouseLayer.h"
#include "game/GameUI/PotModel/MethodPotLayer.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/PotData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace storage_test {
namespace {

class StorageWindowTest : public StorageTest {
protected:
    PotModel* open(int tab) {
        PotModel* window = PotModel::openStorage(tab);
        settle();
        return window;
    }
    // Chooses the strip's visible tab position, as a touch on it does.
    void clickTab(PotModel* window, int visible) {
        SingleScrollLayer* strip = window->getTabSingleScroll();
        ASSERT_NE(strip, nullptr);
        strip->setSelectIndex(visible);
        window->singleScrollClick(strip);
        settle();
    }
    void closePopup() {
        if (ItemInfoLayer* p = popup()) p->closeSecModelLayer();
        advance(200);
    }
    static void hide(std::initializer_list<int> modules) {
        HiddenScreenData* hidden = HiddenScreenData::forceInstance();
        for (int m : modules) hidden->screens.push_back({static_cast<uint8_t>(m)});
    }
};

// Tabs whose module the server hides are dropped; an opener names a tab by
// its table index, which lands on its visible position.
TEST_F(StorageWindowTest, HiddenModulesDropTabs) {
    const struct {
        std::initializer_list<int> hidden;
        int opened;                        // table index asked for
        std::vector<std::string> titles;  // the strip
        int shown;                         // table index shown
    } rows[] = {
        {{}, PotModel::kTabGems, {"Items", "Heroes", "Equipment", "Gems", "Manuals"}, PotModel::kTabGems},
        {{38}, PotModel::kTabEquips, {"Items", "Heroes", "Equipment", "Gems"}, PotModel::kTabEquips},
        {{5}, PotModel::kTabHeroes, {"Heroes", "Gems", "Manuals"}, PotModel::kTabHeroes},
        {{5}, PotModel::kTabGems, {"Heroes", "Gems", "Manuals"}, PotModel::kTabGems},
        {{6}, PotModel::kTabHeroes, {"Items", "Equipment", "Gems", "Manuals"}, PotModel::kTabItems},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.opened);
        hide(row.hidden);
        PotModel* window = open(row.opened);
        std::vector<std::string> titles;
        for (const std::string& t : window->tabTitles()) titles.push_back(CCLocalizedString(t.c_str()));
        EXPECT_EQ(titles, row.titles);
        EXPECT_EQ(window->getCurTab(), row.shown);
        window->closeModalLayer(true, true);
        advance(200);
    }

    // With the manuals hidden, the strip's third tab is still the equipment.
    hide({38});
    PotModel* window = open(PotModel::kTabItems);
    clickTab(window, 2);
    EXPECT_EQ(window->getCurTab(), PotModel::kTabEquips);
    auto* pot = dynamic_cast<PotLayer*>(window->getShownLayer());
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->getItemType(), PotLayer::kItemTypeEquips);
    EXPECT_TRUE(hasText(pot, "Steel Sword"));
}

// The city's storage modules: 5 and 59 the items, 6 the heroes, wherever
// hidden tabs put them.
TEST_F(StorageWindowTest, TheCitysModulesOpenTheirTab) {
    const struct {
        std::initializer_list<int> hidden;
        unsigned module;
        int tab;
        bool answered;
    } rows[] = {
        {{}, 5, PotModel::kTabItems, true},
        {{}, 6, PotModel::kTabHeroes, true},
        {{5}, 6, PotModel::kTabHeroes, true},
        {{}, 59, PotModel::kTabItems, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.module);
        hide(row.hidden);
        TabModelLayer* answer = MainCityScene::openModelByModelId(row.module);
        settle();
        ASSERT_NE(topStorage(), nullptr);
        EXPECT_EQ(answer, row.answered ? topStorage() : nullptr);
        EXPECT_EQ(topStorage()->getCurTab(), row.tab);
        topStorage()->closeModalLayer(true, true);
        advance(200);
    }
}

// The heroes and manuals ask for their list every time they show; the
// equipment tab's first show asks twice; a shown window's tabs stay.
TEST_F(StorageWindowTest, ListsAreAskedForOnEveryShow) {
    PotModel* window = open(PotModel::kTabEquips);
    EXPECT_EQ(sent(1010), 2) << "on entry and for the switch to equipment";
    Node* equips = window->getShownLayer();
    clickTab(window, PotModel::kTabItems);
    EXPECT_EQ(sent(1010), 3);
    EXPECT_EQ(window->getShownLayer(), equips) << "one layer for items and equipment";
    for (int n = 1; n <= 3; ++n) {
        clickTab(window, PotModel::kTabHeroes);
        EXPECT_EQ(sent(1026), n);
        clickTab(window, PotModel::kTabManuals);
        EXPECT_EQ(sent(1700), n);
    }
    Node* heroes = window->getChildByTag(PotModel::kTabHeroes);
    clickTab(window, PotModel::kTabHeroes);
    EXPECT_EQ(window->getChildByTag(PotModel::kTabHeroes), heroes);
    EXPECT_TRUE(heroes->isVisible());
    EXPECT_FALSE(window->getChildByTag(PotModel::kTabManuals)->isVisible());
}

// The popup's buttons by item kind and sale flag, by bind state for
// equipment; it shows the entry at the touched index.
TEST_F(StorageWindowTest, ButtonSetsByKindBindStateAndSaleFlag) {
    hide({36});  // the mall's module: its button is disabled
    open(PotModel::kTabItems);
    const struct {
        int itemId;
        std::vector<int> tags;
    } items[] = {
        {101, {PotLayer::kOpUse}},
        {518, {PotLayer::kOpUse, PotLayer::kOpSell}},
        {511, {PotLayer::kOpOpen}},
        {512, {PotLayer::kOpUse}},
        {513, {PotLayer::kOpSynthesis, PotLayer::kOpDismiss}},
        {514, {PotLayer::kOpGoto}},
        {515, {PotLayer::kOpMall}},
        {516, {PotLayer::kOpTopChampionship}},
        {517, {PotLayer::kOpUnrealChampionship}},
    };
    for (const auto& row : items) {
        SCOPED_TRACE(row.itemId);
        const int index = itemIndex(row.itemId);
        ASSERT_GE(index, 0);
        tapCell(index);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(buttonTags(popup()), row.tags);
        const RmsMarketItemInfo* entry = RmsMarketItemData::instance()->getRmsMarketItemInfo(row.itemId);
        ASSERT_NE(entry, nullptr);
        bool named = false;
        for (const std::string& t : texts(popup())) named = named || t.find(entry->name) == 0;
        EXPECT_TRUE(named) << "the popup shows the touched entry";
        if (CCButton* mall = buttonWithTag(popup(), PotLayer::kOpMall)) {
            EXPECT_TRUE(mall->isDisabled());
        }
        closePopup();
    }

    clickTab(topStorage(), PotModel::kTabEquips);
    const struct {
        const char* storageId;
        int bindButton;
    } equips[] = {
        {"E1", PotLayer::kOpBind},
        {"E2", PotLayer::kOpUnbind},
        {"E3", PotLayer::kOpCancelUnbind},
        {"E4", PotLayer::kOpReceived},
    };
    for (const auto& row : equips) {
        SCOPED_TRACE(row.storageId);
        tapCell(equipIndex(row.storageId));
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(buttonTags(popup()), (std::vector<int>{PotLayer::kOpShowOff, PotLayer::kOpSell, row.bindButton}));
        closePopup();
    }

    // Binding goes to the server and the list comes again.
    const int lists = sent(1010);
    tapCell(equipIndex("E1"));
    press(popup(), PotLayer::kOpBind);
    settle();
    const std::string q = lastQuery(1120);
    EXPECT_EQ(item(q, "OpType"), "3");
    EXPECT_EQ(item(q, "StorageId"), "E1");
    EXPECT_EQ(item(q, "Num"), "1");
    EXPECT_EQ(sent(1010), lists + 1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(toastSays("Bound."));
}

// A locked cell asks the price of the slots up to it; nothing is bought
// before the alert's confirmation; a refused price still opens the alert.
TEST_F(StorageWindowTest, LockedSlotsAreBoughtAfterConfirmation) {
    open(PotModel::kTabItems);
    ASSERT_EQ(PotData::instance()->short1, 30);
    tapCell(35);
    settle();
    EXPECT_EQ(item(lastQuery(1003), "OpenSum"), "6");
    EXPECT_EQ(item(lastQuery(1003), "Optype"), "1");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(hasText(alerts()[0], "Open 6 more slots for 300 gold?"));
    alerts()[0]->cancelCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1007), 0);

    tapCell(30);
    settle();
    EXPECT_EQ(item(lastQuery(1003), "OpenSum"), "1");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(sent(1007), 0);
    alerts()[0]->sureCallBack(nullptr);
    settle();
    EXPECT_EQ(item(lastQuery(1007), "OpenSum"), "1");
    EXPECT_TRUE(toastSays("1 slots opened."));
    EXPECT_EQ(PotData::instance()->short1, 31);
    EXPECT_EQ(storage_.storage()["openSlots"], 31);
    dropToast();

    wire::WireWriter refused;
    refused.u8(1).wstr("No more slots today.");
    script(1003, refused.bytes());
    tapCell(40);
    settle();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(hasText(alerts()[0], "No more slots today."));
}

// Opening a box plays its effect and flies the gains in, without a tip;
// another item's use shows the server's message.
TEST_F(StorageWindowTest, ABoxShowsItsEffectAndNoTip) {
    PotModel* window = open(PotModel::kTabItems);
    tapCell(itemIndex(511));
    press(popup(), PotLayer::kOpOpen);
    settle();
    EXPECT_EQ(item(lastQuery(4002), "ShopId"), "511");
    EXPECT_EQ(lastQuery(4002).find("PropsStr"), std::string::npos);
    EXPECT_TRUE(toastTexts().empty());
    int effects = 0;
    for (Node* child : each<Node>(window->getShownLayer()->getChildren()))
        if (child->getZOrder() == 10 && child->numberOfRunningActions() > 0) ++effects;
    EXPECT_EQ(effects, 1);
    int flying = 0;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        if (child->getZOrder() == 1000000) ++flying;
    EXPECT_GE(flying, 2) << "the two gained items";

    tapCell(itemIndex(101));
    press(popup(), PotLayer::kOpUse);
    settle();
    EXPECT_TRUE(toastSays("Used: 1000 gold gained."));
    EXPECT_EQ(storage_.goldDelta(), 1000);
}

// The unbinding countdown runs out in the open popup: its button becomes
// "Unbind" and the countdown's caption goes.
TEST_F(StorageWindowTest, TheUnbindingCountdownRunsOut) {
    open(PotModel::kTabEquips);
    tapCell(equipIndex("E3"));
    ItemInfoLayer* info = popup();
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->getChildByTag(PotLayer::kTagUnbindingLabel), nullptr);
    ASSERT_NE(buttonWithTag(info, PotLayer::kOpCancelUnbind), nullptr);
    advance(85000);
    EXPECT_NE(buttonWithTag(info, PotLayer::kOpCancelUnbind), nullptr);
    advance(6000);
    EXPECT_EQ(buttonWithTag(info, PotLayer::kOpCancelUnbind), nullptr);
    ASSERT_NE(buttonWithTag(info, PotLayer::kOpUnbind), nullptr);
    EXPECT_EQ(buttonCaptions(info), (std::vector<std::string>{"Show off", "Sell", "Unbind"}));
    EXPECT_EQ(info->getChildByTag(PotLayer::kTagUnbindingLabel), nullptr);
    closePopup();
    // The server says the same: the piece waits to be received.
    GameAction::Instance()->Action1010(0, 0);
    settle();
    EXPECT_EQ(PotData::instance()->equips[static_cast<size_t>(equipIndex("E3"))]->byte1, 3);
}

// The tutorial: guide 190 points at the first cell, uses the touched item
// at once and reports its end from the close button; guide 120 reports its
// end when an equipment picker finds nothing.
TEST_F(StorageWindowTest, GuidesReportTheirEnd) {
    // What the window reports is looked at, not what the server answers
    // (which moves the guide on and frees its layer).
    server_.script(1071, devserver::Reply{200, wire::errorReply(0, "Not now.#0")});
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->setNoveiceGuideId(190);
    guide->setSmallStep(1);
    guide->setCurIsEnd(false);
    PotModel* window = PotModel::openStorage(PotModel::kTabItems);
    settle();
    // The first cell is pointed at, and the step moves on.
    Node* first = showCell(shownGrid(window), 0);
    ASSERT_NE(first, nullptr);
    const Size cell = first->getContentSize();
    EXPECT_EQ(guide->getTargetCentre(), first->convertToWorldSpace(Point(cell.width / 2, cell.height / 2)));
    EXPECT_TRUE(guide->checkGuideIndex(190, 2));

    // The guided touch uses the item at once, then the close button is next.
    const int32_t itemId = PotData::instance()->items.front()->itemId;
    tapMiddle(first);
    settle();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(item(lastQuery(4002), "ShopId"), std::to_string(itemId));
    EXPECT_TRUE(guide->checkGuideIndex(190, 3));
    const Size win = Director::instance()->getWinSize();
    EXPECT_GT(guide->getTargetCentre().x, win.width - 40);
    EXPECT_GT(guide->getTargetCentre().y, win.height - 40);
    dropToast();

    window->closeCallBack(nullptr);
    settle();
    EXPECT_EQ(item(lastQuery(1071), "NoviceType"), "1");
    EXPECT_EQ(item(lastQuery(1071), "NoviceGuideId"), "190");
    EXPECT_TRUE(guide->getCurIsEnd());
    advance(200);

    guide->setNoveiceGuideId(120);
    guide->setSmallStep(2);
    guide->setCurIsEnd(false);
    wire::WireWriter pieces;
    pieces.i16(30).i32(0).i16(1);
    pieces.wstr("P1").i32(201).i32(3).i16(1).wstr("").wstr("").i8(0).i32(0).i32(0).i32(0).recordEnd();
    pieces.i32(0).i16(0).i32(0).i16(0);
    script(1010, pieces.bytes());
    PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, 0, "", 1);
    settle();
    EXPECT_EQ(item(lastQuery(1071), "NoviceGuideId"), "120");
    EXPECT_EQ(TabModelLayer::openCount(), 0);
}

}  // namespace
}  // namespace storage_test
