// Registration, reached through reply 1001: the offered name, the password
// that must not be empty and never shows, a refused name, and a success
// that saves the account and starts the login.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "LoginFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/extension/EditBox.h"
#include "engine/textinput/Keyboard.h"
#include "game/GameUI/LoginScene/AccountHistory.h"
#include "game/GameUI/LoginScene/LoginLayer.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/LoginScene/ResgisterLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/LoginData.h"
#include "support/LogCapture.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace login_test {
namespace {

// Nine characters, which fits the box's limit of 12 and gives the nine asterisks expected below.
// The text is distinctive enough to search for in logs, files and requests.
constexpr const char* kPassword = "s3cret-pw";

// Adds the way to the registration panel and lookups for its parts. The lookups search the scene
// again on each call and keep no pointer, because the panel and even the login scene can go away
// during a test.
class RegistrationTest : public LoginTest {
protected:
    // The login scene, then the registration panel through 1001.
    ResgisterLayer* open() {
        // The order matters: the store login has to end and the server list arrive before
        // registration is asked for. The checks are EXPECT because ASSERT cannot be used in a
        // function that returns a value; callers therefore test the result for null.
        startScene();
        storeLoginDone();
        EXPECT_TRUE(settle());
        loginLayer()->registeCallBack(nullptr);
        EXPECT_TRUE(runUntil([&] { return panel() != nullptr; }));
        EXPECT_TRUE(settle());
        return panel();
    }
    // Gives null when the login scene is gone or has no such panel, so it can serve as a condition
    // to wait on.
    ResgisterLayer* panel() const {
        return loginScene() ? dynamic_cast<ResgisterLayer*>(loginScene()->getChildByTag(LoginScene::kTagResgisterLayer))
                            : nullptr;
    }
    EditBox* box(int tag) const { return panel() ? dynamic_cast<EditBox*>(panel()->getChildByTag(tag)) : nullptr; }
    CCButton* registerButton() const {
        return panel() ? dynamic_cast<CCButton*>(panel()->getChildByTag(ResgisterLayer::kTagRegisterButton)) : nullptr;
    }
    // insertText names no target, so the password box must be tapped first to receive the text.
    // The panel has to be open already, as the box is not checked here.
    void type(const std::string& text) {
        tapNode(box(ResgisterLayer::kTagPasswordBox));
        Keyboard::shared().insertText(text);
        Keyboard::shared().pressReturn();
    }
};

TEST_F(RegistrationTest, TheOfferedNameShowsInABoxThatCannotBeEdited) {
    ResgisterLayer* reg = open();
    ASSERT_NE(reg, nullptr);
    EXPECT_FALSE(loginLayer()->isVisible());
    EXPECT_EQ(requests(1001).size(), 1u);
    const std::string offered = LoginData::instance()->newAccountName;
    // rfind with position 0 matches only at the start, so this tests for the prefix "player".
    EXPECT_EQ(offered.rfind("player", 0), 0u);
    EditBox* account = box(ResgisterLayer::kTagAccountBox);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->getText(), offered);
    EXPECT_FALSE(account->isEnabled());
    EXPECT_EQ(box(ResgisterLayer::kTagPasswordBox)->getMaxLength(), 12);
}

TEST_F(RegistrationTest, AnEmptyPasswordShowsTheTipAndSendsNothing) {
    ASSERT_NE(open(), nullptr);
    tapNode(registerButton());
    ASSERT_NE(CCTipsLayer::current(), nullptr);
    EXPECT_NE(texts(CCTipsLayer::current()).size(), 0u);
    // Leaves time for a wrongly sent request to arrive before its absence is checked.
    advance(200);
    EXPECT_TRUE(requests(1002).empty());
    EXPECT_EQ(registerButton()->getState(), CCButton::kStateNormal);
}

TEST_F(RegistrationTest, ARefusedNameKeepsTheButtonDisabled) {
    ASSERT_NE(open(), nullptr);
    // The name is replaced in the shared login data and not in the box, so the refusal relies on
    // registration reading it from there.
    LoginData::instance()->newAccountName = "10001";  // taken
    type(kPassword);
    tapNode(registerButton());
    // Disabled by the tap itself, before any reply, so a second tap cannot send the request twice.
    EXPECT_EQ(registerButton()->getState(), CCButton::kStateDisabled);
    ASSERT_TRUE(runUntilRequest(1002));
    ASSERT_TRUE(settle());
    advance(1500);
    EXPECT_EQ(registerButton()->getState(), CCButton::kStateDisabled);
    EXPECT_NE(panel(), nullptr);
    EXPECT_FALSE(AccountHistory::read().has_value());

    // A failure gives the button back.
    server().setFault(1002, {0, devserver::FaultMode::Close, 0});
    // The refusal left the button disabled, so it is enabled by hand to let the next tap start a
    // request that meets the fault.
    registerButton()->setState(CCButton::kStateNormal);
    tapNode(registerButton());
    ASSERT_TRUE(runUntil([&] { return registerButton()->getState() == CCButton::kStateNormal; }, 15000));
}

TEST_F(RegistrationTest, SuccessSavesTheAccountAndLogsInWithoutShowingThePassword) {
    // Created before the panel opens, so that the capture covers the whole registration.
    testing_support::LogCapture log;
    ASSERT_NE(open(), nullptr);
    const std::string offered = LoginData::instance()->newAccountName;
    type(kPassword);
    EXPECT_EQ(box(ResgisterLayer::kTagPasswordBox)->getText(), kPassword);
    // The box keeps the real text and masks only what it draws, one asterisk per character.
    EXPECT_EQ(box(ResgisterLayer::kTagPasswordBox)->getShownText(), std::string(9, '*'));
    tapNode(registerButton());
    ASSERT_TRUE(runUntilRequest(1002));
    ASSERT_TRUE(settle());

    // Saved in front, remembered, not quick.
    const auto records = AccountHistory::read();
    // The first half checks that a history could be read at all, the second that front() below has
    // a record to return.
    ASSERT_TRUE(records && !records->empty());
    EXPECT_EQ(records->front().accountName, offered);
    EXPECT_EQ(records->front().password, kPassword);
    EXPECT_TRUE(records->front().savePassword);
    EXPECT_FALSE(records->front().quickLogin);
    EXPECT_EQ(LoginData::instance()->passportId, offered);
    for (const std::string& t : texts(Director::instance()->getRunningScene())) EXPECT_NE(t, kPassword);

    // After the banner the login starts at once behind the hidden panel.
    ASSERT_TRUE(runUntilRequest(20004));
    EXPECT_FALSE(loginLayer()->isVisible());
    // The scene is tested first because the login layer is looked up within it; either one
    // disappearing means the login has moved on.
    ASSERT_TRUE(runUntil([&] { return !loginScene() || !loginLayer(); }));

    EXPECT_FALSE(log.contains(kPassword)) << log.all();
    // The history read above returned the password in plain form, so the file must hold it in
    // another form. The loop below asks the same of the requests as the server received them.
    EXPECT_EQ(accountFile().find(kPassword), std::string::npos);
    for (const std::string& r : server().requests()) EXPECT_EQ(r.find(kPassword), std::string::npos) << r;
}

}  // namespace
}  // namespace login_test
