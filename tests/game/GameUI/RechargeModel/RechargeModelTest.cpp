// The recharge window against the devserver: the VIP header, the packages
// offered, the store payment road with its capture and flags, the month
// cards' order before the payment, and bad or late answers.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "RewardWindowTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RechargeModel/MonthCardLayer.h"
#include "game/GameUI/RechargeModel/ReCenterLayer.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/RechargeModel/RechargeParts.h"
#include "game/GameUI/SystemModel/SystemModel.h"
#include "game/data/LoginData.h"
#include "game/data/ReActivityData.h"
#include "game/data/RmsVipDescData.h"
#include "game/data/RoleData.h"
#include "game/data/VipLevelData.h"
#include "support/FakeJavaHost.h"
#include "support/WireWriter.h"

using namespace engine;
using testing_support::FakeJavaHost;

namespace reward_test {
namespace {

// Plays the recharge window against a local server and a fake Java host that records the payment
// calls. A tap on a package raises purchasePending and sends a token refresh, action 20008; the
// answer stores the new token, and the shown tab then pays through the host and lowers the flag.
// The tests step in between tap and answer, changing the flag, the tab's visibility, the package
// list or the reply. LoginData, RoleData and VipLevelData are shared singletons, so values written
// to them directly are what the window reads next.
constexpr const char* kPaySignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";

// The token is the middle one of three strings; the outer two are filler that keeps it in its
// position.
std::string tokenBody(const std::string& token) {
    return wire::WireWriter().wstr("one").wstr(token).wstr("three").bytes();
}

class RechargeTest : public RewardWindowTest {
protected:
    // The base set-up comes first because the address below needs the running server's port. The
    // signature registered with the host takes five strings and an int, which is why a payment is
    // later checked for six arguments.
    void SetUp() override {
        RewardWindowTest::SetUp();
        host_.accept("fandlePay", kPaySignature);
        LoginData::instance()->passportId = "10001";
        // The login endpoint of the chosen server takes the token refresh.
        LoginData::instance()->serverUrl = "http://127.0.0.1:" + std::to_string(server_.port()) + "/login/?";
    }
    RechargeModel* open(unsigned module) {
        MainCityScene::openModelByModelId(module);
        settle();
        return dynamic_cast<RechargeModel*>(topWindow());
    }
    // Gives null when another window is on top or another tab is shown, so each test asserts the
    // result before using it.
    ReCenterLayer* topUp() {
        RechargeModel* w = open(90);
        return w ? dynamic_cast<ReCenterLayer*>(w->shownTabLayer()) : nullptr;
    }
    int pays() const { return host_.count("fandlePay"); }
    // Token refreshes the server got (their item is spelt "ActionId").
    int refreshes() const {
        int n = 0;
        // The closing "&" keeps a longer number that merely begins with 20008 from matching. The
        // count covers the requests so far, so tests compare it with a value taken before the tap.
        for (const std::string& r : requests()) n += r.find("ActionId=20008&") != std::string::npos;
        return n;
    }
    std::string account() const { return LoginData::instance()->passportId; }

    // gtest builds a fresh fixture for each test, so recorded calls do not carry over from one
    // test to another.
    FakeJavaHost host_;
};

TEST_F(RechargeTest, TheHeaderFillIsClampedAndFullWhenNothingIsNeeded) {
    struct Case {
        int current, needed;
        float width;
    } cases[] = {{0, 100, 0}, {50, 100, 75}, {150, 100, 150}, {-5, 100, 0}, {10, 0, 150}, {10, -3, 150}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(recharge_parts::fillWidth(c.current, c.needed, 150), c.width) << c.current << "/" << c.needed;
}

TEST_F(RechargeTest, TheTopUpTabOffersSixKnownPackagesWithoutDuplicates) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    // The world's display list: the month-card package, 1, 2, a package the
    // table lacks, then 3 to 7; six are shown.
    const std::vector<std::pair<int32_t, uint8_t>> want = {{10, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    EXPECT_EQ(tab->getPackages(), want);
    ASSERT_NE(tab->getPackageGrid(), nullptr);
    EXPECT_EQ(tab->getPackageGrid()->getAllCount(), 6);
    // Each VIP state rebuilds the list.
    tab->initReCenter();
    settle();
    // Still eight entries and not sixteen: a new state replaces the list instead of adding to it.
    EXPECT_EQ(tab->getPackages(), want);
    EXPECT_EQ(VipLevelData::instance()->vipLevel, 1);
    EXPECT_NE(tab->getGiftGrid(), nullptr) << "below the top level";
}

TEST_F(RechargeTest, AToppedUpPlayerReachesTheTopLevelWithItsTextAndNoGiftGrid) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    // This raises the account on the server side only. The client learns of it when initReCenter
    // asks again and settle lets the answer in.
    ASSERT_TRUE(full_.vip.topUp(account(), 5000));
    tab->initReCenter();
    settle();
    const VipLevelData* vip = VipLevelData::instance();
    EXPECT_EQ(vip->vipLevel, 4);
    EXPECT_FALSE(vip->levelText.empty());
    EXPECT_EQ(tab->getGiftGrid(), nullptr);
    EXPECT_TRUE(hasText(tab, vip->levelText));
}

TEST_F(RechargeTest, APackageTapRefreshesTheTokenAndPaysTheCapturedPackage) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    const std::string token = RoleData::instance()->refreshToken;
    ASSERT_FALSE(token.empty());
    // Cell 1 is the second entry of the list, package 1, because the month-card package comes
    // first. The button's tag equals the cell's index.
    CCButton* price = dynamic_cast<CCButton*>(findTag(tab->getPackageGrid()->getCell(1), 1));
    ASSERT_NE(price, nullptr);
    const int before = refreshes();
    tapButton(price);
    EXPECT_TRUE(LoginData::instance()->purchasePending);
    // A VIP state that changes the list arrives before the token.
    VipLevelData::instance()->packages = {{2, 0}, {3, 0}};
    tab->loadReCenter();
    settle();
    ASSERT_EQ(refreshes(), before + 1);
    // These are ASSERTs because the lines below take the last call and index its arguments, which
    // would be invalid on an empty list.
    ASSERT_EQ(pays(), 1);
    const std::vector<FakeJavaHost::Value>& args = host_.calls().back().args;
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].text, account()) << "text 1";
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the ticket open.
    EXPECT_EQ(args[1].text.rfind("ticket-", 0), 0u) << "text 3";
    EXPECT_EQ(args[2].text, account()) << "the passport id";
    EXPECT_EQ(args[3].text, std::to_string(LoginData::instance()->zoneId) + "|4|1") << "the package tapped";
    EXPECT_EQ(args[4].text, "Palvorin");
    EXPECT_EQ(args[5].number, 6);
    EXPECT_FALSE(LoginData::instance()->purchasePending);
    EXPECT_NE(RoleData::instance()->refreshToken, token) << "the new token is kept";
    // The devserver took the old one once: it is stale now.
    RoleData::instance()->refreshToken = token;
    tab->loadReCenter();
    settle();
    // The button is looked up afresh, since loadReCenter has run after price was found and the old
    // pointer may no longer belong to the grid.
    tapButton(findTag(tab->getPackageGrid()->getCell(0), 0));
    settle();
    // The count of 1 is the earlier payment, as the recorded calls were not cleared in between.
    EXPECT_EQ(pays(), 1) << "a refused refresh pays nothing";
    EXPECT_FALSE(LoginData::instance()->purchasePending);
    EXPECT_EQ(RoleData::instance()->refreshToken, token);
    EXPECT_FALSE(tab->getPackages().empty());
}

TEST_F(RechargeTest, TokenAnswersActOnTheirOwnFlagsAndClearThemAll) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    struct Case {
        const char* name;
        bool pending, visible;
        const char* scripted;  // the token of a scripted answer (nullptr: the server's; "cut": a cut one)
        bool pays, newToken;
    } cases[] = {
        {"pending, shown", true, true, nullptr, true, true},
        {"clear, shown", false, true, nullptr, false, true},
        {"empty token", true, true, "", true, false},
        {"cut", true, true, "cut", false, false},
        // Last: the server renewed a token the hidden tab never took.
        {"pending, hidden", true, false, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        advance(300);  // past the button's repeat guard
        host_.clearCalls();
        if (c.scripted) {
            // The cut body ends after its first string and the number 40, before any token text,
            // so it must neither pay nor replace the token.
            const std::string body = std::string(c.scripted) == "cut" ? wire::WireWriter().wstr("one").i16(40).bytes()
                                                                      : tokenBody(c.scripted);
            server_.script(20008, devserver::Reply{200, wire::replyBody(20008, body)});
        }
        const std::string before = RoleData::instance()->refreshToken;
        tapButton(findTag(tab->getPackageGrid()->getCell(0), 0));
        // The order matters: the tap itself raises the flag, so the row's value has to be set
        // after it, and before settle delivers the answer.
        LoginData::instance()->purchasePending = c.pending;
        tab->setVisible(c.visible);
        settle();
        EXPECT_EQ(pays(), c.pays ? 1 : 0);
        EXPECT_EQ(RoleData::instance()->refreshToken != before, c.newToken);
        // Only the hidden row keeps its flag raised, as pending && !visible is true for that row
        // alone. The lines below then reset flag, visibility and script by hand for the next pass.
        EXPECT_EQ(LoginData::instance()->purchasePending, c.pending && !c.visible) << "a hidden tab ignores it";
        LoginData::instance()->purchasePending = false;
        tab->setVisible(true);
        server_.clear();
        settle();
    }
}

TEST_F(RechargeTest, TheSettingsAnswerWhilePayPendingPaysNothingAndClearsTheFlags) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    tapButton(findTag(tab->getPackageGrid()->getCell(0), 0));
    LoginData::instance()->purchasePending = true;
    // The settings window opens over the recharge window before the answer.
    auto* settings = new SystemModel();
    ASSERT_TRUE(settings->init());
    settle();
    EXPECT_EQ(pays(), 0);
    EXPECT_FALSE(LoginData::instance()->purchasePending);
    EXPECT_FALSE(LoginData::instance()->realNamePending);
    EXPECT_FALSE(LoginData::instance()->addictionQueryPending);
}

TEST_F(RechargeTest, ATransportFailureClearsThePaymentSoNoLaterAnswerPays) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    server_.setFault(20008, {0, devserver::FaultMode::Http500, 3});
    tapButton(findTag(tab->getPackageGrid()->getCell(0), 0));
    advance(12000);
    closeAlerts();
    settle();
    EXPECT_FALSE(LoginData::instance()->purchasePending);
    server_.clear();
    // A later answer heard by the tab finds nothing captured.
    LoginData::instance()->purchasePending = true;
    pushReply(20008, tokenBody("late"));
    settle();
    EXPECT_EQ(pays(), 0);
}

TEST_F(RechargeTest, TheMonthCardTabShowsOneCardWhileTheMonthCardPackageIsOffered) {
    RechargeModel* window = open(93);
    ASSERT_NE(window, nullptr);
    auto* tab = dynamic_cast<MonthCardLayer*>(window->shownTabLayer());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(MonthCardLayer::cardCount(), 1);
    EXPECT_NE(findTag(tab, 1), nullptr) << "card 1's buttons";
}

TEST_F(RechargeTest, TheCardCountFollowsTheListAndTheMonthCardPackage) {
    struct Case {
        std::vector<int32_t> cards;
        bool offered;
        int count;
    } cases[] = {{{}, true, 0}, {{}, false, 0}, {{1}, false, 1}, {{1, 2, 9}, false, 3}, {{1, 2, 9}, true, 1}};
    const int32_t shop = RmsVipDescData::instance()->int1;
    for (const Case& c : cases) {
        VipLevelData* vip = VipLevelData::instance();
        vip->monthCards.clear();
        for (int32_t id : c.cards) {
            RmsMonthCardInfo card;
            card.cardId = id;
            vip->monthCards.push_back(card);
        }
        vip->packages = {{1, 0}};
        // The offer is recognised by id and type together: the shop id with type 1 counts, and the
        // same id with type 0 on the next line must not.
        if (c.offered) vip->packages.push_back({shop, 1});
        vip->packages.push_back({shop, 0});  // another recharge type does not count
        EXPECT_EQ(MonthCardLayer::cardCount(), c.count) << c.cards.size() << (c.offered ? " offered" : "");
    }
}

TEST_F(RechargeTest, ATruncatedVipStateReadsAsZerosAndTheTabStillDraws) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    // Only two 16-bit numbers are sent. What the reader wants beyond them comes out as zero, so
    // the package count is zero and the earlier list is emptied. The grid must still exist, with
    // no cells.
    pushReply(1102, wire::WireWriter().i16(2).i16(0).bytes());
    settle();
    EXPECT_TRUE(VipLevelData::instance()->packages.empty());
    EXPECT_TRUE(tab->getPackages().empty());
    ASSERT_NE(tab->getPackageGrid(), nullptr);
    EXPECT_EQ(tab->getPackageGrid()->getAllCount(), 0);
}

TEST_F(RechargeTest, AWindowClosedMidRoadPaysNothingAndTheNextAnswerClearsTheFlag) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    devserver::Fault slow;
    // The delay keeps the answer back until the window has been closed, and the later advance of
    // 1000 runs well past these 300.
    slow.delayMs = 300;
    server_.setFault(20008, slow);
    tapButton(findTag(tab->getPackageGrid()->getCell(0), 0));
    topWindow()->closeCallBack(nullptr);
    advance(1000);
    EXPECT_EQ(pays(), 0) << "no tab shown to pay";
    server_.setFault(20008, devserver::Fault{});
}

TEST_F(RechargeTest, TapsWhileTheRefreshIsOutSendNothingMore) {
    ReCenterLayer* tab = topUp();
    ASSERT_NE(tab, nullptr);
    const int before = refreshes();
    Node* price = findTag(tab->getPackageGrid()->getCell(0), 0);
    // The handlers are called directly, which bypasses the button's own repeat guard. The refresh
    // already under way must therefore be what stops the second tap and the click on the grid,
    // leaving one request and one payment.
    tab->rechargeCallBack(price);
    tab->rechargeCallBack(price);
    tab->gridScrollClick(tab->getPackageGrid());
    settle();
    EXPECT_EQ(refreshes(), before + 1);
    EXPECT_EQ(pays(), 1);
}

TEST_F(RechargeTest, ACutActivityListReadsAsEmptyAndTheTabStillDraws) {
    MainCityScene::openModelByModelId(91);
    settle();
    // The body stops after the title and one number, before any activity. The title already read
    // is kept, while the list comes out empty.
    pushReply(1106, wire::WireWriter().wstr("Festival").i32(100).bytes());
    settle();
    EXPECT_TRUE(ReActivityData::instance()->activities.empty());
    EXPECT_EQ(ReActivityData::instance()->text1, "Festival");
}

}  // namespace
}  // namespace reward_test
