// Every request these windows read the answer of themselves, answered with
// its header only, with an error in its place and late while the window
// closes: nothing breaks, and the window goes on as the next answer says.
#include <gtest/gtest.h>

#include <functional>

#include "RewardWindowTest.h"
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"
#include "game/GameUI/ActivitiesModel/DelicacyLayer.h"
#include "game/GameUI/ActivitiesModel/PawnShopLayer.h"
#include "game/GameUI/CollectLayer/CollectLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/ShopModel/GemStoreLayer.h"
#include "game/GameUI/ShopModel/ShopLayer.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/ShopModel/SpiritShopLayer.h"
#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/data/SigninActivityData.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace reward_test {
namespace {

// Runs one table of windows through three kinds of bad answer. Each entry of cases() names the
// request id to disturb and an opener; the opener builds the window and returns a closure that
// sends the request by calling the button's handler directly. The tests then set a fault or a
// handler on server_ for that id, send, and count with sent() how often the request went out. The
// windows live in shared singletons and on the scene, so a case closes its own and restores the
// world before the next begins. The last test covers two layers whose faulted request goes out
// without a press.
class BadAnswersTest : public RewardWindowTest {
protected:
    // Opens a window and answers how to send its request once more.
    using Opener = std::function<std::function<void()>()>;
    // The reply id serves twice: the fault or handler is set on it, and sent() counts requests by
    // it. The ids in the table are all different, so no case counts the requests of another.
    struct Case {
        const char* name;
        int reply;
        Opener open;
        bool zerosEndIt = false;  // zeros say there is nothing more to ask
    };
    std::vector<Case> cases() {
        // Openers capture this helper by copy, so it is still there when they run after cases()
        // has returned. The cast result is used unchecked, so the module must open a
        // LazyTabWindow. Index 0 is taken as the tab already shown and is not switched to.
        auto tab = [this](unsigned module, int index) {
            MainCityScene::openModelByModelId(module);
            settle();
            if (index > 0) showTab(topWindow(), index);
            return dynamic_cast<LazyTabWindow*>(topWindow())->shownTabLayer();
        };
        return {
            {"mall purchase", 5001,
             [=] {
                 auto* goods = dynamic_cast<ShopLayer*>(tab(1, 0));
                 // The returned closure keeps a bare pointer to the layer, as do most of those
                 // below. It may run only while the window is open, so the tests make their last
                 // send before TabModelLayer::freeInstance.
                 return [goods] { goods->BuyButtonBack(nullptr); };
             }},
            {"gem exchange", 5006,
             [=] {
                 auto* gems = dynamic_cast<GemStoreLayer*>(tab(2, 0));
                 return [gems] { gems->btnBuyCallBack(nullptr); };
             }},
            {"spirit purchase", 3702,
             [=] {
                 auto* spirit = dynamic_cast<SpiritShopLayer*>(tab(1, 3));
                 return [spirit] { spirit->BuyButtonBack(nullptr); };
             }},
            {"spirit renewal", 3703,
             [=] {
                 auto* spirit = dynamic_cast<SpiritShopLayer*>(tab(1, 3));
                 return [spirit] { spirit->RefreshButtonBack(nullptr); };
             }},
            {"meal", 1630,
             [=] {
                 auto* meal = dynamic_cast<DelicacyLayer*>(tab(20, 1));
                 return [meal] { meal->mealCallBack(nullptr); };
             }},
            {"pawn", 1510,
             [=] {
                 auto* pawns = dynamic_cast<PawnShopLayer*>(tab(20, 2));
                 return [pawns] { pawns->pawnCallBack(nullptr); };
             }},
            {"pawn reward", 1511,
             [=] {
                 auto* pawns = dynamic_cast<PawnShopLayer*>(tab(20, 2));
                 return [pawns] { pawns->receiveCallBack(nullptr); };
             }},
            {"levy", 1506,
             [this] {
                 MainCityScene::openModelByModelId(95);
                 settle();
                 auto* levy = dynamic_cast<CollectLayer*>(topWindow());
                 return [levy] { levy->collectButtonBack(nullptr); };
             }},
            {"sign-in gift", 1761,
             [this] {
                 MainCityScene::openModelByModelId(69);
                 settle();
                 SignInActivityLayer* gifts = nullptr;
                 // The gift layer is not the top window itself but one of its children, so it is
                 // searched for by type.
                 for (Node* child : each<Node>(topWindow()->getChildren()))
                     if (auto* l = dynamic_cast<SignInActivityLayer*>(child)) gifts = l;
                 return [gifts] { gifts->receiveCallBack(nullptr); };
             }},
            {"wearing at once", 1046,
             [] {
                 SurpriseLayer::createWithItemSurprise(205, "st-1", 1, 1);
                 // The box is looked up at each send instead of being captured, because it may
                 // have gone since the last one. If none is on the scene, a new box with the same
                 // item is made and pressed, so a second send works after the first box has
                 // closed.
                 return [] {
                     if (auto* box = onScene<SurpriseLayer>()) box->actionCallBack(box->getChildByTag(201));
                     if (!onScene<SurpriseLayer>())
                         if (auto* again = SurpriseLayer::createWithItemSurprise(205, "st-1", 1, 1))
                             again->actionCallBack(again->getChildByTag(201));
                 };
             }},
            {"card pick", 4009,
             [] {
                 auto* cards = SignInLayer::create(4009, 1);
                 return [cards] {
                     // The number of cards already turned serves as the next index: with none
                     // turned card 0 is picked, with one turned card 1. A repeated send therefore
                     // does not pick the same card once a turn has been recorded.
                     cards->getGrid()->setSelectIndex(static_cast<int>(cards->getTurnedCards().size()));
                     cards->gridScrollClick(cards->getGrid());
                 };
             },
             true},
        };
    }
};

TEST_F(BadAnswersTest, HeaderOnlyAnswersReadAsZerosAndTheWindowGoesOn) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The fault is in place before the window opens, so the first answer under this id is
        // already cut down to its first 4 bytes.
        server_.setFault(c.reply, devserver::Fault{0, devserver::FaultMode::Truncate, 4});
        std::function<void()> send = c.open();
        settle();
        send();
        settle();
        EXPECT_EQ(sent(c.reply), 1);
        // The next answer is whole again.
        server_.setFault(c.reply, devserver::Fault{});
        // Lets time pass and drops any tip left by the cut answer, so that neither is in the way
        // of the second send.
        frames(300);
        CCTipsLayer::freeInstance();
        send();
        settle();
        // The count is a total for the case: 1 from the cut answer plus 1 now makes 2. For the
        // card pick it stays at 1, because the zeros read from the cut answer already mean that no
        // pick is left and the second press sends nothing.
        EXPECT_EQ(sent(c.reply), c.zerosEndIt ? 1 : 2);
        TabModelLayer::freeInstance();
        // The surprise box is closed on its own, since it can still be on the scene after the tab
        // window is freed.
        if (auto* box = onScene<SurpriseLayer>()) box->closeCallBack(nullptr);
        settle();
        CCTipsLayer::freeInstance();
        restoreWorld();
        server_.clear();
    }
}

TEST_F(BadAnswersTest, AnErrorInPlaceOfTheAnswerLeavesTheWindowUsable) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::function<void()> send = c.open();
        settle();
        // Drops tips raised while opening, so the toast read below can only come from the error.
        CCTipsLayer::freeInstance();
        // The request itself succeeds and only its content is an error. The message carries a
        // trailing "#0" on the wire, which the toast checked below must not show.
        server_.setHandler(c.reply, [](const devserver::Request&) {
            return devserver::Reply{200, wire::errorReply(0, "【Try again later.】#0")};
        });
        send();
        settle();
        EXPECT_EQ(toastText(), "【Try again later.】");
        CCTipsLayer::freeInstance();
        restoreWorld();
        frames(300);
        // The handler is not replaced before this second send, so the point is not a good answer
        // but that the request goes out at all: a window still waiting for the first answer would
        // leave the count at 1.
        send();
        settle();
        EXPECT_EQ(sent(c.reply), 2) << "sent again";
        TabModelLayer::freeInstance();
        if (auto* box = onScene<SurpriseLayer>()) box->closeCallBack(nullptr);
        settle();
        server_.clear();
    }
}

TEST_F(BadAnswersTest, AnAnswerThatComesAfterItsWindowClosedFindsNobody) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::function<void()> send = c.open();
        settle();
        // The answer is whole but held back by 200, which leaves time to close the window while
        // the request is still under way.
        server_.setFault(c.reply, devserver::Fault{200, devserver::FaultMode::None, 0});
        send();
        // Closing follows the send with no settle() between them. Settling first could let the
        // answer arrive while the window is still open, and the test would prove nothing.
        TabModelLayer::freeInstance();
        if (auto* box = onScene<SurpriseLayer>()) box->closeCallBack(nullptr);
        settle();
        // Runs well past the delay, so the answer does arrive with its window gone. No window may
        // be on top afterwards.
        frames(3000);
        EXPECT_EQ(topWindow(), nullptr);
        server_.clear();
        restoreWorld();
    }
}

TEST_F(BadAnswersTest, AHeaderOnlyLuckyDrawOrSurpriseBuildsFromZeros) {
    // Set before create(), because the layer asks while it is being built. The id faulted here,
    // 3606, is not the 3604 given to create().
    server_.setFault(3606, devserver::Fault{0, devserver::FaultMode::Truncate, 4});
    SignInLayer* cards = SignInLayer::create(3604, 1);
    settle();
    ASSERT_NE(cards->getGrid(), nullptr);
    // Zeros read as no markers and no goods, yet the grid must still be built.
    EXPECT_EQ(cards->getLitMarkers(), 0);
    EXPECT_TRUE(cards->getGoods().empty());
    TabModelLayer::freeInstance();
    settle();

    server_.setFault(1750, devserver::Fault{0, devserver::FaultMode::Truncate, 4});
    SurpriseLayer* box = SurpriseLayer::createWithSignInSurprise(7, 3);
    settle();
    // Zeros count as an answer, so the box is filled. It has no icon to show but keeps its close
    // button, without which the player could not leave it.
    EXPECT_TRUE(box->isFilled());
    EXPECT_EQ(box->getChildByTag(SurpriseLayer::kTagIcon), nullptr) << "no showcase item";
    EXPECT_NE(box->getChildByTag(SurpriseLayer::kTagClose), nullptr);
}

}  // namespace
}  // namespace reward_test
