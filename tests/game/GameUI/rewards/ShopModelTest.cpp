// The mall against the devserver: tabs hidden by their modules and opened by
// modules 1 and 2, the goods with their purchases left, purchases whose
// balances come from the answer, the gem exchange and the spirit shop.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "RewardWindowTest.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/ShopModel/GemStoreLayer.h"
#include "game/GameUI/ShopModel/ShopGoodsView.h"
#include "game/GameUI/ShopModel/ShopLayer.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/ShopModel/SpiritShopLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace reward_test {
namespace {

std::string bought(uint8_t result, const std::string& message, int32_t gold, int32_t premium) {
    wire::WireWriter w;
    // The order of the writes is the order on the wire: result, message, gold, premium. In these
    // tests 0 is a completed purchase and 1 a refused one.
    w.u8(result).wstr(message).i32(gold).i32(premium);
    return w.bytes();
}

class ShopModelTest : public RewardWindowTest {
protected:
    ShopModel* openMall(unsigned module = 1) {
        MainCityScene::openModelByModelId(module);
        settle();
        // Null when the top window is not the mall.
        return dynamic_cast<ShopModel*>(topWindow());
    }
    void select(GridScrollLayer* grid, GridScrollLayerDelegate* owner, int i) {
        grid->setSelectIndex(i);
        owner->gridScrollClick(grid);
    }
    static std::string buyLeftText(Node* detail) { return textOf(findTag(detail, ShopGoodsView::kTagBuyLeft)); }
    static bool soldOutIn(Node* n) {
        // Looks at direct children only, so pass the node that holds the picture itself; n must
        // not be null.
        for (Node* child : each<Node>(n->getChildren()))
            if (showsPicture(child, ShopGoodsView::kSoldOut)) return true;
        return false;
    }
};

TEST_F(ShopModelTest, TabsAreDroppedByTheirModulesAndModulesOneAndTwoOpenTheirTabs) {
    // The expected tabs are table indices, which do not shift when tabs are hidden. With 34 and 36
    // hidden, three titles remain and indices 0 and 4 are gone, so module 1 opens 1 and module 2
    // falls back to 1 as well. With 34, 35 and 1 hidden, no goods tab is left and module 1 opens
    // 3.
    struct Case {
        std::vector<uint8_t> hidden;
        size_t titles;
        int goodsTab, gemsTab;  // table indices opened by modules 1 and 2
    } cases[] = {
        {{}, 5, 0, 4},        {{34}, 4, 1, 4},          {{35}, 4, 0, 4},          {{1}, 4, 0, 4},
        {{2}, 4, 0, 4},       {{36}, 4, 0, 0},          {{34, 36}, 3, 1, 1},      {{34, 35, 1}, 2, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hidden.size() << " hidden, first " << (c.hidden.empty() ? 0 : c.hidden[0]));
        for (unsigned module : {1u, 2u}) {
            // The list is replaced before the mall opens; entries left from the previous case
            // would hide further tabs.
            HiddenScreenData::instance()->screens.clear();
            for (uint8_t m : c.hidden) HiddenScreenData::instance()->screens.push_back({m});
            ShopModel* mall = openMall(module);
            ASSERT_NE(mall, nullptr);
            EXPECT_EQ(mall->tabTitles().size(), c.titles);
            const int tab = module == 1 ? c.goodsTab : c.gemsTab;
            EXPECT_EQ(mall->getCurTab(), tab) << "module " << module;
            Node* shown = mall->shownTabLayer();
            // Indices 0 to 2 share one layer class and differ by their sort, which is the index
            // plus one: tab 1 asks for MqItemSort 2.
            if (tab < 3) {
                auto* goods = dynamic_cast<ShopLayer*>(shown);
                ASSERT_NE(goods, nullptr);
                EXPECT_EQ(goods->getSort(), tab + 1);
                EXPECT_EQ(valueOf(5008, "MqItemSort"), std::to_string(tab + 1));
            } else if (tab == 3) {
                EXPECT_NE(dynamic_cast<SpiritShopLayer*>(shown), nullptr);
                EXPECT_EQ(mall->getChildByTag(ShopModel::kTagSpirit), shown);
            } else {
                EXPECT_NE(dynamic_cast<GemStoreLayer*>(shown), nullptr);
            }
            // Closed within the loop, so the next module's check does not meet this window again.
            mall->closeModalLayer(true, true);
            settle();
        }
    }
}

TEST_F(ShopModelTest, GoodsShowTheirPurchasesLeftAndCanBeBoughtWhateverTheyShow) {
    ShopModel* mall = openMall();
    ShopLayer* goods = mall->getGoodsLayer();
    ASSERT_NE(goods, nullptr);
    GridScrollLayer* grid = goods->getGrid();
    ASSERT_EQ(grid->getAllCount(), 4);
    EXPECT_EQ(buyLeftText(goods->getDetail()), "No purchase limit") << "the first goods, 10000 left";
    EXPECT_TRUE(hasText(goods->getDetail(), "Pouch of Coins"));
    EXPECT_TRUE(hasText(goods->getDetail(), "Use: Opens into 1,000 coins."));
    select(grid, goods, 1);
    // A count of 9998 is shown as a number, while the 10000 of the first goods reads as no limit.
    EXPECT_EQ(buyLeftText(goods->getDetail()), "Left to buy: 9998");
    EXPECT_FALSE(soldOutIn(grid->getCell(1)));
    EXPECT_TRUE(soldOutIn(grid->getCell(2)));
    select(grid, goods, 2);
    EXPECT_EQ(buyLeftText(goods->getDetail()), "Left to buy: 0");
    // The window does not hold back a purchase of sold-out goods: the request goes out and the
    // refusal comes from the server.
    tapButton(goods->getChildByTag(ShopLayer::kTagBuy));
    settle();
    EXPECT_EQ(valueOf(5001, "ShopId"), "103");
    EXPECT_EQ(valueOf(5001, "Num"), "1");
    EXPECT_EQ(toastText(), "Sold out: none are left to buy.");
    EXPECT_EQ(textOf(goods->getGoldLabel()), "88000");
    // The single list request is the one made on opening.
    EXPECT_EQ(sent(5008), 1) << "a refused purchase reloads nothing";
    CCTipsLayer::freeInstance();

    // Equipment: its values before the explanation.
    showTab(mall, 1);
    EXPECT_EQ(goods->getSort(), 2);
    // Index 2 was selected on the first tab; changing the tab starts again at 0.
    EXPECT_EQ(grid->getSelectIndex(), 0);
    EXPECT_EQ(textOf(findTag(goods->getDetail(), ShopGoodsView::kTagDescription)),
              "Attack +12, defence +0\nUse: A sword for a new captain.");
}

TEST_F(ShopModelTest, BalancesComeFromThePurchasesAnswerAndOnlyTheMallsOwnAnswerActs) {
    ShopModel* mall = openMall();
    ShopLayer* goods = mall->getGoodsLayer();
    tapButton(goods->getChildByTag(ShopLayer::kTagBuy));  // 101 for 100 gold
    settle();
    EXPECT_EQ(toastText(), "You bought 1 Pouch of Coins.");
    EXPECT_EQ(textOf(goods->getGoldLabel()), "87900");
    // The label and the shared city data must both take the new balance, 88000 - 100 = 87900.
    EXPECT_EQ(MainCityData::instance()->coins, 87900);
    EXPECT_EQ(sent(5008), 2) << "the list again";
    CCTipsLayer::freeInstance();

    // Whatever the answer says, not a price taken off.
    answer(5001, bought(0, "Bought.", 12345, 77));
    // Long enough for the same button to accept another touch.
    frames(300);
    CCTipsLayer::freeInstance();  // a toast takes the next touch
    tapButton(goods->getChildByTag(ShopLayer::kTagBuy));
    settle();
    EXPECT_EQ(textOf(goods->getGoldLabel()), "12345");
    EXPECT_EQ(textOf(goods->getPremiumLabel()), "77");
    EXPECT_EQ(MainCityData::instance()->premium, 77);

    // Another screen's purchase answer changes nothing here.
    const int lists = sent(5008);
    // The mall has no purchase waiting at this point. The body is a success with balances 1 and 2,
    // so acting on it would show at once.
    pushReply(5001, bought(0, "Elsewhere.", 1, 2));
    settle();
    EXPECT_EQ(textOf(goods->getGoldLabel()), "12345");
    EXPECT_EQ(MainCityData::instance()->coins, 12345);
    EXPECT_EQ(sent(5008), lists);

    // A failed purchase leaves the balances.
    answer(5001, bought(1, "Not enough gold.", 5, 5));
    frames(300);
    CCTipsLayer::freeInstance();
    tapButton(goods->getChildByTag(ShopLayer::kTagBuy));
    settle();
    EXPECT_EQ(textOf(goods->getGoldLabel()), "12345");
    EXPECT_EQ(toastText(), "Not enough gold.");
}

TEST_F(ShopModelTest, BuyWithoutSelectedGoodsDoesNothing) {
    // The length is given because a string built from the literal alone would end at its first
    // zero byte and be empty. The two zero bytes are a list without goods.
    answer(5008, std::string("\0\0", 2));
    ShopModel* mall = openMall();
    ShopLayer* goods = mall->getGoodsLayer();
    EXPECT_EQ(goods->getGrid()->getAllCount(), 0);
    EXPECT_EQ(goods->getDetail()->getChildrenCount(), 0u);
    tapButton(goods->getChildByTag(ShopLayer::kTagBuy));
    settle();
    // With nothing selected there is no goods id to send, so no request may leave.
    EXPECT_EQ(sent(5001), 0);
}

TEST_F(ShopModelTest, TheGemExchangeShowsTheStockAndAnExchangeAsksForTheListAndTheGemStorage) {
    ShopModel* mall = openMall(2);
    auto* gems = dynamic_cast<GemStoreLayer*>(mall->shownTabLayer());
    ASSERT_NE(gems, nullptr);
    // The line shows the amounts held of the two materials, 12 and 3.
    EXPECT_EQ(gems->getStockLabel()->getShowString(), "*12*3");
    auto* desc = dynamic_cast<CCLabelExtHTML*>(gems->getRight()->getChildByTag(GemStoreLayer::kTagDetailText));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->getShowString(), "Give Jade Shard x12 for 1 gem.\n+10 attack\nsocket");
    EXPECT_NE(gems->getRight()->getChildByTag(GemStoreLayer::kTagExchange), nullptr);
    tapButton(gems->getRight()->getChildByTag(GemStoreLayer::kTagExchange));
    settle();
    EXPECT_EQ(valueOf(5006, "ShopId"), "401");
    // One list from opening the tab and one after the exchange.
    EXPECT_EQ(sent(5005), 2);
    EXPECT_EQ(sent(1230), 1);
    const std::vector<std::string> log = requests();
    // Each index ends at the last request of its kind, so the list fetched on opening is
    // overwritten by the one after the exchange. A request that never came leaves 0, which fails
    // the strict comparisons below.
    size_t exchange = 0, list = 0, storage = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].find("ActionID=5006") != std::string::npos) exchange = i;
        if (log[i].find("ActionID=5005") != std::string::npos) list = i;
        if (log[i].find("ActionID=1230") != std::string::npos) storage = i;
    }
    // Both after the exchange (two transfers may reach the server in either order).
    EXPECT_LT(exchange, list);
    EXPECT_LT(exchange, storage);
    // The exchange used 12 of the first material, 12 - 12 = 0, and left the second alone.
    EXPECT_EQ(gems->getStockLabel()->getShowString(), "*0*3");
    CCTipsLayer::freeInstance();

    // An empty stock list leaves the line; a missing material leaves the text empty.
    wire::WireWriter w;
    // One gem record followed by a stock count of zero, so a single reply covers both cases.
    w.i16(1).i32(402).i32(999).i32(5).recordEnd().i16(0);
    pushReply(5005, w.bytes());
    EXPECT_EQ(gems->getStockLabel()->getShowString(), "*0*3");
    // Looked up again, since the detail may have been rebuilt by the reply and the earlier pointer
    // with it.
    desc = dynamic_cast<CCLabelExtHTML*>(gems->getRight()->getChildByTag(GemStoreLayer::kTagDetailText));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->getShowString(), "");
    // The gem's name still appears although its explanation is empty.
    EXPECT_TRUE(hasText(gems->getRight(), "Sapphire"));
}

TEST_F(ShopModelTest, TheSpiritShopCountsDownOnlyAboveZeroAndRenewsAndSells) {
    SpiritShopLayer* fresh = SpiritShopLayer::create();
    ASSERT_NE(fresh, nullptr);
    // A layer that has had no answer shows a price of 10; the 30 seen in the mall below comes from
    // the server.
    EXPECT_TRUE(hasText(fresh->getRefreshButton(), "Renew: 10 ZEV"));

    ShopModel* mall = openMall();
    showTab(mall, 3);
    auto* spirit = dynamic_cast<SpiritShopLayer*>(mall->shownTabLayer());
    ASSERT_NE(spirit, nullptr);
    // One request in all: creating the layer on its own asked for nothing.
    EXPECT_EQ(sent(3701), 1);
    EXPECT_TRUE(hasText(spirit->getRefreshButton(), "Renew: 30 ZEV"));
    EXPECT_EQ(spirit->getCountdown()->getTime(), 3600);
    EXPECT_EQ(textOf(spirit->getSpiritLabel()), "100");
    EXPECT_EQ(MainCityData::instance()->spiritValue, 100);

    // No renewal time: the countdown goes on as it was.
    wire::WireWriter zero;
    // The values are the seconds until renewal, the spirit held, the renewal price and the number
    // of goods. Only the time is unusual here; zero must not overwrite the 3600 already counting.
    zero.i32(0).i32(100).i32(30).i16(0);
    pushReply(3701, zero.bytes());
    EXPECT_EQ(spirit->getCountdown()->getTime(), 3600);

    // The last piece of a good: sold out in its cell and its detail.
    showTab(mall, 3);  // the world's goods again
    GridScrollLayer* grid = spirit->getGrid();
    ASSERT_EQ(grid->getAllCount(), 3);
    grid->setSelectIndex(1);
    spirit->gridScrollClick(grid);
    tapButton(spirit->getChildByTag(SpiritShopLayer::kTagBuy));
    settle();
    EXPECT_EQ(valueOf(3702, "Guid"), "sp-102");
    EXPECT_EQ(toastText(), "Bought with spirit.");
    // The purchase took 60 of the 100 spirit.
    EXPECT_EQ(textOf(spirit->getSpiritLabel()), "40");
    // The cell and the open detail are separate nodes, so both are checked after the one purchase.
    EXPECT_TRUE(soldOutIn(grid->getCell(1)));
    EXPECT_EQ(buyLeftText(spirit->getDetail()), "Left to buy: 0");
    EXPECT_TRUE(soldOutIn(findTag(spirit->getDetail(), ShopGoodsView::kTagDetailIcon)));
    CCTipsLayer::freeInstance();

    // A paid renewal writes the ZEV coins; a refused one does not.
    tapButton(spirit->getChildByTag(SpiritShopLayer::kTagRefresh));
    settle();
    EXPECT_EQ(textOf(spirit->getPremiumLabel()), "470");
    EXPECT_EQ(MainCityData::instance()->premium, 470);
    EXPECT_FALSE(soldOutIn(grid->getCell(1))) << "renewed";
    wire::WireWriter refused;
    // The refusal carries a balance of 3, so 470 staying in place shows that the number was not
    // taken over.
    refused.u8(1).wstr("Not enough ZEV coins.").i32(3);
    answer(3703, refused.bytes());
    frames(300);
    tapButton(spirit->getChildByTag(SpiritShopLayer::kTagRefresh));
    settle();
    EXPECT_EQ(textOf(spirit->getPremiumLabel()), "470");
    EXPECT_EQ(MainCityData::instance()->premium, 470);
    restoreWorld();
    CCTipsLayer::freeInstance();

    // When the countdown runs out the goods are asked for again.
    wire::WireWriter soon;
    // Two seconds until renewal, which the 2100 ms below just pass.
    soon.i32(2).i32(40).i32(30).i16(0);
    pushReply(3701, soon.bytes());
    // Taken after the push, so the one extra request can only come from the countdown running out.
    const int asked = sent(3701);
    frames(2100);
    EXPECT_EQ(sent(3701), asked + 1);
    EXPECT_NE(spirit->getCountdown()->getParent(), nullptr) << "back for the new count";
    // A lower bound instead of 3600, as the new count may already have lost some time.
    EXPECT_GT(spirit->getCountdown()->getTime(), 3000);
}

}  // namespace
}  // namespace reward_test
