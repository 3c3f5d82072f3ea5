// The password popup: its checks, request 20009 alone on the login address
// without the session, and the answer's codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ScreenFixture.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/extension/EditBox.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/ChangePSWLayer/ChangePSWLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/LoginData.h"
#include "game/protocol/GameAction.h"
#include "net/DesCipher.h"
#include "net/NetService.h"
#include "support/WireWriter.h"

using namespace engine;

namespace screen_test {
namespace {

// Each test gets one popup, retained in SetUp and released in TearDown, so the pointer stays
// usable after the popup has closed itself. The closing tests need this because they call open()
// afterwards.
class PasswordTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        popup = ChangePSWLayer::create();
        ASSERT_NE(popup, nullptr);
        popup->retain();
        advance(20);  // its reply registration takes effect
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp stops it early, so popup can still be
        // null here.
        if (popup) popup->release();
        ScreenTest::TearDown();
    }
    void fill(const std::string& account, const std::string& current, const std::string& fresh) {
        popup->getAccountBox()->setText(account);
        popup->getCurrentBox()->setText(current);
        popup->getNewBox()->setText(fresh);
    }
    // Two levels are checked because the popup sits inside a wrapper node: if the wrapper has been
    // detached, the popup still has a parent but counts as closed.
    bool open() const { return popup->getParent() && popup->getParent()->getParent(); }
    // Joins the labels that are direct children of the alert, in child order. A label nested
    // deeper would be missed.
    static std::string alertText(CCAlertLayer* alert) {
        std::string text;
        for (Node* n : each<Node>(alert->getChildren()))
            if (auto* l = dynamic_cast<LabelTTF*>(n)) text += l->getString();
        return text;
    }
    ChangePSWLayer* popup = nullptr;
};

TEST_F(PasswordTest, LengthAndMismatchAreToldAndNothingIsSent) {
    LoginData::instance()->password = "secret1";
    struct Case {
        const char* current;
        const char* fresh;
        const char* key;  // empty: sent
    };
    // The accepted lengths for the new password are 4 to 12: four and twelve bytes pass, while
    // three, thirteen and none are refused.
    const Case cases[] = {
        {"secret1", "abcd", ""},
        {"secret1", "abcdefghijkl", ""},
        {"wrong1", "abcd", "CURRENT_PASSWORD_IS_WRONG_DESC"},
        {"wrong1", "abc", "PLEASE_INPUT_FIX_LENGTH_PASSWORD"},  // the second check wins
        {"secret1", "abcdefghijklm", "PLEASE_INPUT_FIX_LENGTH_PASSWORD"},
        {"secret1", "", "PLEASE_INPUT_FIX_LENGTH_PASSWORD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / " + c.fresh);
        EXPECT_EQ(popup->checkPasswords(c.current, c.fresh), c.key);
    }
    // A current password of 3 bytes that is the stored one is still too short.
    LoginData::instance()->password = "abc";
    EXPECT_EQ(popup->checkPasswords("abc", "abcd"), "PLEASE_INPUT_FIX_LENGTH_PASSWORD");

    LoginData::instance()->password = "secret1";
    fill("10001", "wrong1", "abc");
    // The same refusal through the button's own handler: a tip has to appear, and the wait
    // afterwards gives a wrongly sent request time to show up.
    popup->btnCallBack(nullptr);
    ASSERT_NE(CCTipsLayer::current(), nullptr);
    advance(300);
    EXPECT_TRUE(requests(20009).empty());
}

TEST_F(PasswordTest, PasswordsAreTypedHiddenAndTheAccountIsFilledIn) {
    EXPECT_EQ(popup->getAccountBox()->getText(), LoginData::instance()->passportId);
    for (EditBox* box : {popup->getCurrentBox(), popup->getNewBox()}) {
        EXPECT_EQ(box->getInputFlag(), kEditBoxInputFlagPassword);
        // The box stops at the same 12 characters that checkPasswords takes as its upper limit.
        EXPECT_EQ(box->getMaxLength(), 12);
        box->setText("secret1");
        EXPECT_EQ(box->getShownText(), "*******");
    }
}

TEST_F(PasswordTest, TheChangeGoesAloneToTheLoginAddressWithoutTheSession) {
    LoginData::instance()->password = "secret1";
    // Taken before the press, so the later comparison shows that the login address was used for
    // one request without replacing the shared server address.
    const std::string gameUrl = NetService::Instance()->getServerURL();
    ASSERT_NE(gameUrl.find("/game"), std::string::npos);
    fill("10001", "secret1", "newpass1");
    popup->btnCallBack(nullptr);
    // Meanwhile the city's poll still goes to the game server with its session.
    GameAction::Instance()->setIsAction(false);
    GameAction::Instance()->ActionRequest(1005);
    EXPECT_EQ(NetService::Instance()->getServerURL(), gameUrl);
    ASSERT_TRUE(waitForRequests(20009, 1));
    ASSERT_TRUE(waitForRequests(1005, 1));
    const std::string change = requests(20009)[0];
    // rfind with position 0 tests for a prefix: the path has to begin with /login/?, not merely
    // contain it.
    EXPECT_EQ(change.rfind("/login/?", 0), 0u) << change;
    EXPECT_EQ(change.find("Sid="), std::string::npos) << change;
    // The added "&" lets the parameter match even when it is last in the request, and the closing
    // "&" keeps a longer id such as 100010 from passing as 10001.
    EXPECT_NE((change + "&").find("&PassportId=10001&"), std::string::npos) << change;
    EXPECT_NE((change + "&").find("&NewPwd=" + DES_String("newpass1") + "&"), std::string::npos) << change;
    EXPECT_EQ(change.find("newpass1"), std::string::npos) << "never in the clear";
    const std::string poll = requests(1005).back();
    EXPECT_EQ(poll.rfind("/game", 0), 0u) << poll;
    EXPECT_NE(poll.find("Sid="), std::string::npos) << poll;
    // The account exists and its device is bound: changed, the popup closes.
    ASSERT_TRUE(pumpUntil([&] { return !open(); }));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alertText(alerts()[0]), CCLocalizedString("SET_PASSWORD_SUCCESSFULLY"));
}

TEST_F(PasswordTest, EveryAnswerCodeIsShownAndOnlySuccessCloses) {
    struct Case {
        const char* account;
        int code;
        const char* key;
    };
    // The success row has to stay last: one popup serves all the rows, and code 1 closes it.
    const Case cases[] = {
        {"10666", 2, "PORTID_NOT_EXISTED"},  // not in the world
        {"10002", 3, "UNBIND_DEVICE_PORT"},
        {"10003", 7, nullptr},  // an odd code: an alert without text
        {"10001", 1, "SET_PASSWORD_SUCCESSFULLY"},
    };
    LoginData::instance()->password = "secret1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        server().http.clear();
        fill(c.account, "secret1", "newpass1");
        popup->btnCallBack(nullptr);
        // Waiting for exactly one alert works only because each round ends with its alert closed.
        // One left over would satisfy the wait before the new answer came.
        ASSERT_TRUE(pumpUntil([&] { return alerts().size() == 1; }));
        CCAlertLayer* alert = alerts()[0];
        // Without a key the expected text is a single space, not an empty string.
        EXPECT_EQ(alertText(alert), c.key ? std::string(CCLocalizedString(c.key)) : std::string(" "));
        EXPECT_EQ(open(), c.code != 1);
        // One sure button, which closes the alert.
        std::vector<CCButton*> buttons;
        for (Node* n : each<Node>(alert->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(n)) buttons.push_back(b);
        ASSERT_EQ(buttons.size(), 1u);
        // An empty Point is the button's own origin, so the tap lands on its corner and not on its
        // centre.
        const Point p = buttons[0]->convertToWorldSpace(Point());
        tap(p.x, p.y);
        advance(300);
        EXPECT_TRUE(alerts().empty());
    }
    // Code 0 comes from the server only for a password it cannot read.
    EXPECT_EQ(ChangePSWLayer::resultKey(0), std::string("SET_PASSWORD_FAILED"));
}

}  // namespace
}  // namespace screen_test
