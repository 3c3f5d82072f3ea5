// The payment server's roads on the persistent scene: the month card's order
// (30010) before the token refresh and the store payment, and the
// payment-method window's phone cards, payment page and card tabs.
#include <gtest/gtest.h>

#include "../ScreenFixture.h"
#include "CCKit/CCButton.h"
#include "engine/base/Array.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/RechargeModel/MonthCardLayer.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/SZPayUIModel/AllChargeView.h"
#include "game/GameUI/SZPayUIModel/CreditCardLayer.h"
#include "game/GameUI/SZPayUIModel/SZPayUIModel.h"
#include "game/GameUI/SZPayUIModel/ZFBChargeView.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/LoginData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsVipDescData.h"
#include "game/protocol/GameAction.h"
#include "support/FakeJavaHost.h"

using namespace engine;
using testing_support::FakeJavaHost;

namespace screen_test {
namespace {

// Drives the recharge window and the payment-method window by calling their button handlers
// directly, then checks both ends of the road: the requests that reached the server and the calls
// that reached the Java host. A fake host records what the client asks of the platform and answers
// the MAC address. Handlers return before the server has answered, so the tests pump until a
// request or host call turns up and only then read its contents. Refusals are read from the toast
// layer, which is shared between steps and is therefore freed before a new text is expected.
Node* tag(int t) {
    Node* n = Node::create();
    n->setTag(t);
    return n;
}

class PaymentServerTest : public ScreenTest {
protected:
    void SetUp() override {
        // The payment server's address comes with the line chosen before the login.
        GameAction::Instance()->selectLine(0);
        ScreenTest::SetUp();
        loadWorldTable(7009, CCRmsActionHelper::doAction7009);
        loadWorldTable(7062, CCRmsActionHelper::doAction7062);
        // The signature is five strings and an int with no result, so args[3] in the month card
        // test is the fourth string and args[5] is the int.
        host_.accept("fandlePay",
                     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
        host_.accept("openTopUp", "(Ljava/lang/String;)V");
        host_.accept("openUrl", "(Ljava/lang/String;Ljava/lang/String;)V");
        // A fixed address lets the credit card test look for the same text in both items of its
        // request.
        host_.answer("getAndroidMacAddress", "02:00:00:00:00:00");
    }
    // Both tables are singletons and would otherwise carry their rows into the next test. They go
    // before the base class takes down the rest.
    void TearDown() override {
        RmsVipDescData::freeInstance();
        RmsMarketItemData::freeInstance();
        ScreenTest::TearDown();
    }
    // Opens the payment window for one fixed item. Its price of 30 is what the tests reckon with:
    // a card of 30 is enough, and the bank is asked for 3000. Tab 0 shows the phone cards, 1 the
    // payment page, 2 the credit card and 3 the debit card.
    SZPayUIModel* payWindow(bool monthCard, int tab) {
        auto* w = new SZPayUIModel();
        EXPECT_TRUE(w->init(monthCard));
        w->setShopID("7");
        w->setShopName("Coin Chest");
        w->setShopPrice("30");
        w->setShopDesc("Coins");
        w->setShopVal(300);
        w->setTabIndex(tab, Point(), 0, false);  // as an opener does
        advance(20);
        return w;
    }
    // The shown toast's texts, one after the other.
    static std::string toast() {
        // The walk takes a node before its children and keeps the first label that is not empty;
        // once out is filled, later labels change nothing. Without a toast the walk ends at the
        // null check and the result is "", so a comparison with a real message fails cleanly
        // instead of crashing.
        std::string out;
        std::function<void(Node*)> walk = [&](Node* n) {
            if (!n) return;
            if (auto* label = dynamic_cast<LabelTTF*>(n); label && out.empty()) out = label->getString();
            for (Node* child : each<Node>(n->getChildren())) walk(child);
        };
        walk(CCTipsLayer::current());
        return out;
    }

    FakeJavaHost host_;
};

TEST_F(PaymentServerTest, AMonthCardIsOrderedThenPaidAsTypeThreeAndAnUnknownCardStops) {
    auto* window = new RechargeModel();
    ASSERT_TRUE(window->init());
    // Tab 3 of the recharge window is the month card tab, which the cast below relies on.
    window->setTabIndex(3, Point(), 0, false);
    ASSERT_TRUE(waitForReplies(1102, 1));
    auto* tab = dynamic_cast<MonthCardLayer*>(window->shownTabLayer());
    ASSERT_NE(tab, nullptr);
    // The handler takes the card from its sender's tag, so a bare node tagged 1 can stand for the
    // button of card 1.
    tab->buyCallBack(tag(1));
    ASSERT_TRUE(waitForRequests(30010, 1));
    EXPECT_NE(requests(30010)[0].find("/game/pay?"), std::string::npos);
    // The host is called at the end of the chain, so once this count is 1 the order and the token
    // request have both been made and can be counted.
    ASSERT_TRUE(pumpUntil([&] { return host_.count("fandlePay") == 1; }));
    EXPECT_EQ(requests(20008).size(), 1u) << "the token after the order";
    const std::vector<FakeJavaHost::Value>& args = host_.calls().back().args;
    EXPECT_EQ(args[3].text, std::to_string(LoginData::instance()->zoneId) + "|3|1");
    EXPECT_EQ(args[5].number, 25);
    // The pending flag must be down again after the host call, and further down also after a road
    // that stopped early.
    EXPECT_FALSE(LoginData::instance()->purchasePending);
    // Card 9 is on the player's list but not in the table: the road stops.
    tab->clickCallBack(tag(9));
    // Waiting for the reply, not just the request, shows that the order for card 9 was sent and
    // answered. The stop comes after it.
    ASSERT_TRUE(waitForReplies(30010, 2));
    // This gives a chain that wrongly went on the time to ask for a token or call the host. Both
    // counts staying at 1 means that neither happened.
    advance(300);
    EXPECT_EQ(requests(20008).size(), 1u);
    EXPECT_EQ(host_.count("fandlePay"), 1);
    EXPECT_FALSE(LoginData::instance()->purchasePending);
    EXPECT_EQ(tab->getClickedCardId(), 9);
}

TEST_F(PaymentServerTest, PhoneCardsAreCheckedInOrderAndThePasswordIsClearedAfterSending) {
    SZPayUIModel* window = payWindow(false, 0);
    auto* view = dynamic_cast<AllChargeView*>(window->shownTabLayer());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPasswordBox()->getInputFlag(), kEditBoxInputFlagPassword);
    EXPECT_EQ(view->getNumberBox()->getInputFlag(), kEditBoxInputFlagSensitive);
    // An old toast is dropped first, so that toast() can only find what the next call puts up.
    CCTipsLayer::freeInstance();
    view->openValueList();
    EXPECT_EQ(toast(), "Choose the card type first.");
    EXPECT_EQ(view->getList(AllChargeView::kValueList), nullptr);
    // The steps build on each other: every act adds one input to those before it, and payment is
    // tried after each. A refusal thus also shows that the earlier checks have passed. With type 1
    // chosen, value 0 is below the price of 30 and is refused last, while value 1 is exactly 30
    // and goes through.
    struct Step {
        std::function<void()> act;
        const char* refusal;  // nullptr: sent
    } steps[] = {
        {[] {}, "Choose the card type first."},
        {[&] { view->chooseType(1); }, "Choose the card value."},
        {[&] { view->chooseValue(0); }, "Enter the card number"},
        {[&] { view->getNumberBox()->setText("1234567890"); }, "Enter the card password"},
        {[&] { view->getPasswordBox()->setText("s3cr3t"); }, "The card's value is below the price."},
        {[&] { view->chooseValue(1); }, nullptr},
    };
    for (const Step& s : steps) {
        s.act();
        CCTipsLayer::freeInstance();
        view->payEvent();
        if (s.refusal) {
            EXPECT_EQ(toast(), s.refusal);
            // A refused attempt must stay on the client, so no request may exist until the last
            // step.
            EXPECT_TRUE(requests(30008).empty());
        }
    }
    ASSERT_TRUE(waitForRequests(30008, 1));
    const std::string r = requests(30008)[0];
    EXPECT_NE(r.find("pa8_cardNo=1234567890&"), std::string::npos);
    // The amount is that of the chosen card, value 1 of type 1, and pd_FrpID below carries the
    // chosen type's index. An ordinary purchase goes out with tcType=4, a month card with 3.
    EXPECT_NE(r.find("pa10_cardAmt=30&"), std::string::npos);
    EXPECT_NE(r.find("pd_FrpID=1&"), std::string::npos);
    EXPECT_NE(r.find("&tcType=4"), std::string::npos) << r;
    EXPECT_EQ(view->getPasswordBox()->getText(), "") << "cleared after sending";
    // Choosing a type again clears the value.
    view->chooseType(0);
    EXPECT_EQ(view->getCardValue(), 0);
    window->closeCallBack(nullptr);
}

// An ordinary purchase accepts a card worth the price or more, but a month card does not: 50
// covers the price of 30 and is still refused. Type 0 has its 30 at index 2, whereas type 1 has it
// at index 1, so an index means nothing without its type.
TEST_F(PaymentServerTest, AMonthCardNeedsACardOfItsExactPrice) {
    SZPayUIModel* window = payWindow(true, 0);
    auto* view = dynamic_cast<AllChargeView*>(window->shownTabLayer());
    ASSERT_NE(view, nullptr);
    view->chooseType(0);
    view->chooseValue(3);  // 50
    view->getNumberBox()->setText("1");
    view->getPasswordBox()->setText("2");
    CCTipsLayer::freeInstance();
    view->payEvent();
    EXPECT_EQ(toast(), "A month card needs a card of its exact price.");
    view->chooseValue(2);  // 30
    // Number and password are entered again, so the second attempt has both whatever the refused
    // one left in the boxes.
    view->getNumberBox()->setText("1");
    view->getPasswordBox()->setText("2");
    view->payEvent();
    ASSERT_TRUE(waitForRequests(30008, 1));
    EXPECT_NE(requests(30008)[0].find("&tcType=3"), std::string::npos);
}

TEST_F(PaymentServerTest, ThePaymentPageOpensInTheHostAndCardsFollowTheirCodes) {
    SZPayUIModel* window = payWindow(false, 1);
    auto* page = dynamic_cast<ZFBChargeView*>(window->shownTabLayer());
    ASSERT_NE(page, nullptr);
    page->payCallBack();
    ASSERT_TRUE(pumpUntil([&] { return host_.count("openTopUp") == 1; }));
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the address and leaves the order number open.
    EXPECT_EQ(host_.calls().back().args[0].text.rfind("http://127.0.0.1/pay/page?order=", 0), 0u);

    // The credit card: the binding query shows the unbind button.
    window->setCurTabIndex(2);
    auto* cards = dynamic_cast<CreditCardLayer*>(window->shownTabLayer());
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->getKind(), CreditCardLayer::kCredit);
    // The button may not exist yet while the query is under way, hence the null check before its
    // visibility is read.
    ASSERT_TRUE(pumpUntil([&] { return cards->getUnbindButton() && cards->getUnbindButton()->isVisible(); }));
    // Pay: the MAC address in both items; code 2 opens the bank's page.
    cards->payCreditCard();
    ASSERT_TRUE(pumpUntil([&] { return host_.count("openUrl") == 1; }));
    // The latest 30006 request is the payment.
    const std::string r = requests(30006).back();
    EXPECT_NE(r.find("&other=02:00:00:00:00:00&"), std::string::npos) << r;
    EXPECT_NE(r.find("&userip=02:00:00:00:00:00"), std::string::npos) << r;
    // The amount is the price times one hundred: 30 becomes 3000.
    EXPECT_NE(r.find("amount=3000&"), std::string::npos) << r;
    // Code 1 is a toast.
    window->setShopPrice("5000");
    CCTipsLayer::freeInstance();
    cards->payCreditCard();
    ASSERT_TRUE(pumpUntil([&] { return toast() == "The bank refused the amount."; }));
    // The count is still that of the first payment, so the refused one opened no page.
    EXPECT_EQ(host_.count("openUrl"), 1);
    // Unbinding hides the button and says so; the debit tab asks again.
    CCTipsLayer::freeInstance();
    cards->unbudlingCard();
    // The button is hidden once the answer is in, so the toast is read after this wait.
    ASSERT_TRUE(pumpUntil([&] { return !cards->getUnbindButton()->isVisible(); }));
    EXPECT_EQ(toast(), "The card was unbound.");
    window->setCurTabIndex(3);
    EXPECT_EQ(window->shownTabLayer(), cards) << "one layer for both card tabs";
    EXPECT_EQ(cards->getKind(), CreditCardLayer::kDebit);
    // Changing the card tab puts the shared layer back into query mode. The advance below lets
    // that query be answered before the button is checked.
    EXPECT_EQ(cards->getMode(), CreditCardLayer::kModeQuery);
    advance(300);
    EXPECT_FALSE(cards->getUnbindButton()->isVisible()) << "no card is bound any more";
}

}  // namespace
}  // namespace screen_test
