// The login road over loopback HTTP: the server list, the store login, the
// role choice, the role login with the account history written before the
// loading scene, and failures that lose nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "CCKit/CCButton.h"
#include "LoginFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/DataProgressScene/DataProgressScene.h"
#include "game/GameUI/LoginScene/AccountHistory.h"
#include "game/GameUI/LoginScene/LoginLayer.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/ServiceData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/Base64.h"
#include "net/DeploymentSettings.h"
#include "net/DesCipher.h"
#include "net/NetService.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/World.h"

using namespace engine;

namespace login_test {
namespace {

using LoginRoadTest = LoginTest;

// The start button: the one with a caption.
CCButton* startButton(LoginLayer* panel) {
    // A missing panel gives null, which tapNode() reports as a failure instead of crashing.
    if (!panel) return nullptr;
    for (Node* child : each<Node>(panel->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child); b && b->getChildByTag(CCButton::kTagCaption)) return b;
    return nullptr;
}

// Builds a 21005 reply with a state chosen for each server. {"Stonewatch", 2} gives a count of 1,
// the name, the login address and the byte 2; an empty vector gives the count 0 alone.
std::string serverList(const std::vector<std::pair<std::string, int>>& servers) {
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(servers.size()));
    for (const auto& [name, state] : servers)
        w.wstr(name).wstr(base() + "/login?").i8(static_cast<int8_t>(state)).recordEnd();
    return wire::replyBody(21005, w.bytes());
}

// The added "&" at both ends let the first and last items match like the others, and keep a key
// from matching the tail of a longer one. In "/main?Type=0&ActionID=21005" the key Type is found
// at 0, its value starts at 0 + 4 + 2 = 6 and ends at the next "&", giving "0". A missing key
// gives "?", which differs from an empty value. Escapes in the value stay as sent.
std::string itemOf(const std::string& request, const std::string& key) {
    const std::string query = "&" + request.substr(request.find('?') + 1) + "&";
    const size_t at = query.find("&" + key + "=");
    if (at == std::string::npos) return "?";
    const size_t start = at + key.size() + 2;
    return query.substr(start, query.find('&', start) - start);
}

// A loopback port nothing listens on.
int closedPort() {
    // Starting a server finds a port that is free, and stopping it leaves connections there
    // refused. Use the number soon, as another program may take the port.
    devserver::DevServer closed;
    const int port = closed.start(0);
    closed.stop();
    return port;
}

TEST_F(LoginRoadTest, WithoutAHistoryTheServerListOfLineZeroGivesTheFirstServer) {
    startScene();
    // The request is on record before its reply has been handled, so LoginData may be read only
    // after settle() as well.
    ASSERT_TRUE(runUntilRequest(21005));
    const std::string request = requests(21005).front();
    EXPECT_EQ(request.rfind("/main?", 0), 0u) << request;
    EXPECT_EQ(itemOf(request, "Type"), "0");
    ASSERT_TRUE(settle());
    const LoginData* login = LoginData::instance();
    EXPECT_EQ(login->serverName, "Amber Vale");
    // The list's first server is in state 3, which the label shows as "(Good)".
    EXPECT_EQ(login->serverState, 3);
    EXPECT_EQ(login->serverUrl, base() + "/login?");
    EXPECT_EQ(label(loginLayer(), LoginLayer::kTagServerNameLabel)->getString(), "Amber Vale");
    EXPECT_EQ(label(loginLayer(), LoginLayer::kTagStateLabel)->getString(), "(Good)");
}

TEST_F(LoginRoadTest, ServerLabelsByState) {
    // An empty list looks like state 0 but with an empty name. State 9 stands for a value without
    // a text of its own: the brackets stay empty and the colour is white. States 2 and 3 differ in
    // text only.
    const struct {
        int state;  // -1: an empty list
        const char* text;
        ccColor3B colour;
    } cases[] = {
        {0, "(Closed)", {135, 142, 131}}, {1, "(Maintenance)", {34, 80, 230}}, {2, "(Smooth)", {123, 232, 57}},
        {3, "(Good)", {123, 232, 57}},    {4, "(Busy)", {67, 22, 33}},         {9, "()", {255, 255, 255}},
        {-1, "(Closed)", {135, 142, 131}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Forgets the server of the case before: with one already chosen, the new scene would not
        // ask for the list.
        LoginData::freeInstance();
        // Scripted before the scene starts, because starting it sends the request.
        server().script(21005, {200, c.state < 0 ? serverList({}) : serverList({{"Stonewatch", c.state}})});
        startScene();
        ASSERT_TRUE(runUntilRequest(21005, 1));
        ASSERT_TRUE(settle());
        LabelTTF* state = label(loginLayer(), LoginLayer::kTagStateLabel);
        LabelTTF* name = label(loginLayer(), LoginLayer::kTagServerNameLabel);
        ASSERT_TRUE(state && name);
        EXPECT_EQ(state->getString(), c.text);
        EXPECT_EQ(state->getColor(), c.colour);
        EXPECT_EQ(name->getString(), c.state < 0 ? "" : "Stonewatch");
        EXPECT_EQ(name->getColor(), (ccColor3B{255, 255, 255}));
        // The state label ends at the server button's left edge, the name ends where it begins.
        Node* button = loginLayer()->getChildByTag(LoginLayer::kTagServerButton);
        // Positions are the labels' centres, so half a width leads to an edge. With a button
        // centred at 300 and 40 wide, its left edge is 280, and a state label 60 wide has to be
        // centred at 250. One point is allowed for rounding.
        const float right = state->getPositionX() + state->getContentSize().width / 2;
        EXPECT_NEAR(right, button->getPositionX() - button->getContentSize().width / 2, 1.0f);
        EXPECT_NEAR(name->getPositionX() + name->getContentSize().width / 2,
                    state->getPositionX() - state->getContentSize().width / 2, 1.0f);
        // Without this the next case's wait would be met by this case's request, before its own
        // reply had come.
        server().clear();
    }
}

TEST_F(LoginRoadTest, StartBeforeTheStoreLoginAsksForItAgainAndSendsNothing) {
    startScene();
    ASSERT_TRUE(settle());
    // The scene has asked for the store login once by itself, so the start button's request makes
    // the second.
    EXPECT_EQ(host_.count("sdklogin"), 1);
    // The callback is called directly, with no sender and no touch.
    loginLayer()->startGameCallBack(nullptr);
    // Nothing can be waited for when the point is that no request goes out, so a stretch of frames
    // runs instead.
    advance(300);
    EXPECT_EQ(host_.count("sdklogin"), 2);
    EXPECT_TRUE(requests(20004).empty());
    EXPECT_TRUE(requests(20007).empty());
}

TEST_F(LoginRoadTest, RoleChoice) {
    // The zone comes from LoginData or, where that is -1, from the account's own history record;
    // the role on that zone is sent, or the first role when none is there. For account 10002, zone
    // 2 gives role 503, while zones 5 and 7 and no zone at all give 502.
    const struct {
        const char* label;
        const char* account;
        int zone;  // LoginData's zone before the login
        const char* roleId;  // sent with 20005
        int result;
        int historyZone = 0;  // the account's record in the history on this zone; 0: none
    } cases[] = {
        // A first launch: no zone known, no history file.
        {"no zone, no history: the first role", "10002", -1, "502", 1},
        {"one role", "10001", -1, "501", 1},
        {"the zone's role", "10002", 2, "503", 1},
        {"none on the zone: the first role", "10002", 5, "502", 1},
        {"no zone: the history's", "10002", -1, "503", 1, 2},
        {"none on the history's zone: the first role", "10002", -1, "502", 1, 7},
        {"no role: a new player", "30001", -1, "77", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both are emptied so that neither the last case's server nor its accounts carry over. The
        // history file does stay.
        LoginData::freeInstance();
        AccountData::freeInstance();
        // After the first launch the history holds the account's record, or
        // only another account's.
        if (&c != &cases[0]) {
            // The case without a history has to come first: successful logins write the file, and
            // the test's folder lasts through all cases. Each later case overwrites it with its
            // own record.
            AccountInfo saved;
            // A record of another account still chooses the server, but its zone 2 must not choose
            // the role: account 10002 on zone 5 gets 502, not 503.
            saved.accountName = c.historyZone ? c.account : "99999";
            saved.zoneId = c.historyZone ? c.historyZone : 2;
            saved.serverName = "Amber Vale";
            saved.serverState = 3;
            saved.serverUrl = base() + "/login?";
            ASSERT_TRUE(AccountHistory::write({saved}));
        }
        LoginData* login = LoginData::instance();
        login->zoneId = c.zone;
        // The value sent when the account has no role: the new player's 20005 carries this 77.
        login->roleId = 77;
        login->roleSession = "kept";
        // The account name is taken from the host, so it is answered before the scene starts and
        // comes back as Pid in the account login.
        host_.answer("getMNumber", c.account);
        startScene();
        storeLoginDone();
        // Without a history the server comes with the server list.
        ASSERT_TRUE(runUntil([] { return !LoginData::instance()->serverUrl.empty(); }));
        ASSERT_TRUE(settle());
        // Drops the requests made at the start, so that index 0 and the counts below belong to
        // this login.
        server().clear();
        // One tap brings both requests: the account login 20004 and, once its reply has given the
        // roles, the role login 20005.
        tapNode(startButton(loginLayer()));
        ASSERT_TRUE(runUntilRequest(20005));
        ASSERT_TRUE(settle());
        // The role login's answer may come after the wait mark has gone.
        runUntil([&] { return LoginData::instance()->loginResult == c.result; });
        ASSERT_EQ(requests(20004).size(), 1u);
        EXPECT_EQ(requests(20004)[0].rfind("/login?", 0), 0u);  // the server's login address
        EXPECT_EQ(itemOf(requests(20004)[0], "Pid"), c.account);
        EXPECT_EQ(itemOf(requests(20004)[0], "Udid"), "device-7");
        EXPECT_EQ(itemOf(requests(20005)[0], "RoleId"), c.roleId);
        EXPECT_EQ(LoginData::instance()->loginResult, c.result);
        // One frame for the change of scene.
        advance(0);
        // A failed role login leaves the panel; a successful one opens the loading scene.
        EXPECT_EQ(loginLayer() != nullptr, c.result != 1);
    }
}

TEST_F(LoginRoadTest, ARefusedLoginShowsWhy) {
    // The two replies differ in the reason alone: "Role locked", or an empty one, for which the
    // game's own LOGIN_REFUSED text has to be shown.
    wire::WireWriter refusedRole, silentRole;
    refusedRole.u8(0).wstr("").u8(0).i32(0).wstr("Role locked").wstr("").i16(0);
    silentRole.u8(0).wstr("").u8(0).i32(0).wstr("").wstr("").i16(0);
    // The first case scripts nothing. The world itself turns account 10666 away at the account
    // login, so no role login may follow; the other two get that far and are refused there.
    const struct {
        const char* label;
        const char* account;
        std::string reply20005;  // scripted, or empty for the world's answer
        std::string shown;
        bool roleLoginSent;
    } cases[] = {
        {"refused account", "10666", "", "This account may not log in.", false},
        {"refused role login", "10001", wire::replyBody(20005, refusedRole.bytes()), "Role locked", true},
        {"refused without a reason", "10001", wire::replyBody(20005, silentRole.bytes()),
         CCLocalizedString("LOGIN_REFUSED"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host_.answer("getMNumber", c.account);
        startScene();
        storeLoginDone();
        ASSERT_TRUE(runUntil([] { return !LoginData::instance()->serverUrl.empty(); }));
        ASSERT_TRUE(settle());
        // Cleared before the reply is scripted, so that the counts start with this login.
        server().clear();
        if (!c.reply20005.empty()) server().script(20005, {200, c.reply20005});
        // A tip left from before would end the wait below at once.
        CCTipsLayer::freeInstance();
        tapNode(startButton(loginLayer()));
        ASSERT_TRUE(runUntil([] { return CCTipsLayer::current() != nullptr; }));
        ASSERT_TRUE(settle());
        const std::vector<std::string> shown = texts(CCTipsLayer::current());
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.shown), shown.end()) << testing::PrintToString(shown);
        EXPECT_EQ(requests(20005).size(), c.roleLoginSent ? 1u : 0u);
        EXPECT_NE(loginLayer(), nullptr) << "the panel stays for another try";
        // The history is written by a successful role login only, so a refusal leaves no file.
        EXPECT_TRUE(accountFile().empty());
        CCTipsLayer::freeInstance();
    }
}

TEST_F(LoginRoadTest, TheStorePasswordIsTheServersSixCharacterOne) {
    const std::string password = DeploymentSettings::shared().storePassword();
    EXPECT_EQ(password.size(), 6u);
    EXPECT_EQ(password, world().accounts().storePassword()) << "the packaged setting and the server's agree";
    startScene();
    storeLoginDone();
    ASSERT_TRUE(runUntil([] { return !LoginData::instance()->serverUrl.empty(); }));
    ASSERT_TRUE(settle());
    tapNode(startButton(loginLayer()));
    ASSERT_TRUE(runUntilRequest(20005));
    ASSERT_EQ(requests(20004).size(), 1u);
    const std::string pwd = itemOf(requests(20004)[0], "Pwd");
    // The password travels encrypted. Comparing with the server's own password, put through the
    // same function, shows that both ends use one value.
    EXPECT_EQ(pwd, DES_String(world().accounts().storePassword().c_str()));
    // One cipher block: 8 bytes, 12 base64 characters.
    std::string b64 = pwd;
    // An escape takes three characters where base64 has one, so a single one left in would make
    // the length 14 instead of 12.
    replace_all_distinct(b64, "%2b", "+");
    replace_all_distinct(b64, "%2f", "/");
    replace_all_distinct(b64, "%7e", "~");
    EXPECT_EQ(b64.size(), 12u) << pwd;
    EXPECT_EQ(base64_decode(b64, static_cast<int>(b64.size())).size(), 8u);
    ASSERT_EQ(requests(20005).size(), 1u);
    // The role login repeats the account login's encrypted password unchanged.
    EXPECT_EQ(itemOf(requests(20005)[0], "Pwd"), pwd);
}

TEST_F(LoginRoadTest, RoleLoginWritesTheHistoryBeforeTheLoadingScene) {
    startScene();
    storeLoginDone();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(accountFile().empty());
    tapNode(startButton(loginLayer()));
    // Stops at the one moment when the panel is gone but the login scene still runs. Finding the
    // file here proves that it was written before the change of scene, which a wait for the
    // loading scene could not show.
    ASSERT_TRUE(runUntil([&] { return loginScene() && !loginLayer(); }));
    // The panel is gone and the history written; the loading scene comes next frame.
    EXPECT_FALSE(accountFile().empty());
    EXPECT_NE(loginScene(), nullptr);
    advance(0);
    Scene* running = Director::instance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    // The running scene is a new one, without the login scene in it, and its first child is the
    // loading scene.
    EXPECT_EQ(running->getChildByTag(LoginScene::kTagLoginScene), nullptr);
    EXPECT_NE(dynamic_cast<DataProgressScene*>(running->getChildren()->objectAtIndex(0)), nullptr);

    const auto records = AccountHistory::read();
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1u);
    const AccountInfo& a = records->front();
    EXPECT_EQ(a.accountName, "10001");
    EXPECT_EQ(a.serverName, "Amber Vale");
    EXPECT_EQ(a.zoneId, 1);
    EXPECT_FALSE(a.savePassword);  // the login panel's rule: its switch does not exist
    // The record read back gives the password in plain, while the next check makes sure that the
    // file's raw bytes do not contain it.
    EXPECT_EQ(a.password, LoginData::instance()->password);
    EXPECT_EQ(accountFile().find(LoginData::instance()->password), std::string::npos);
    // The record just written is the only one, so the selected index is 0.
    EXPECT_EQ(LoginLayer::selectedAccount, 0);
    // The session goes with every later request.
    EXPECT_EQ(NetService::Instance()->getSessionString(), "Sid");
    EXPECT_FALSE(NetService::Instance()->getSessionID().empty());
}

TEST_F(LoginRoadTest, AHistoryChoosesTheServerAndAsksNoServerList) {
    AccountInfo saved;
    // Not the account the host answers, which is 10001: the saved record gives the server all the
    // same, and no store login is needed for it.
    saved.accountName = "10003";
    saved.serverName = "Stonewatch";
    saved.serverState = 2;
    saved.serverUrl = base() + "/login?";
    AccountHistory::write({saved});
    startScene();
    // The absence of a request cannot be waited for, so the scene gets 300 ms of frames in which
    // to send one.
    advance(300);
    EXPECT_TRUE(requests(21005).empty());
    EXPECT_TRUE(LoginLayer::hasSavedAccounts);
    EXPECT_EQ(LoginData::instance()->serverName, "Stonewatch");
    EXPECT_EQ(label(loginLayer(), LoginLayer::kTagServerNameLabel)->getString(), "Stonewatch");
}

// A file that holds no record asks for the list as no file does.
TEST_F(LoginRoadTest, EmptyHistoryAsksForTheServerList) {
    // Built by count, since a string literal would end at its first zero byte and leave the file
    // empty.
    writeAccountFile(std::string(2, '\0'));
    startScene();
    EXPECT_TRUE(runUntilRequest(21005));
    EXPECT_FALSE(LoginLayer::hasSavedAccounts);
}

// Three tries on one scene: an error reply, a refused connection, then a slow but good login. Each
// failure must leave the panel fit for the next try, and the last one succeeds without a restart.
TEST_F(LoginRoadTest, FailuresLoseNothing) {
    startScene();
    storeLoginDone();
    ASSERT_TRUE(settle());
    // This name hides the server() function for the rest of the test, which is why dev is bound
    // through the namespace.
    const std::string server = LoginData::instance()->serverName;
    // Run after each failure: the panel still stands, the chosen server is the same and no history
    // has been written.
    auto unchanged = [&] {
        EXPECT_NE(loginLayer(), nullptr);
        EXPECT_EQ(LoginData::instance()->serverName, server);
        EXPECT_TRUE(accountFile().empty());
    };

    // An error reply shows its message and changes nothing.
    devserver::DevServer& dev = login_test::server();
    dev.script(20004, {200, wire::errorReply(0, "\xe6\x9c\x8d\xe5\x8a\xa1\xe5\x99\xa8\xe5\xbf\x99#3")});
    tapNode(startButton(loginLayer()));
    ASSERT_TRUE(runUntil([] { return CCTipsLayer::current() != nullptr; }));
    unchanged();
    // A failed account login ends the road, so the role login is not sent.
    EXPECT_TRUE(requests(20005).empty());
    CCTipsLayer::freeInstance();

    // A refused connection ends in the time-out alert.
    dev.clear();
    // Only the chosen server's address is changed. The account login goes there and meets a port
    // where nothing listens.
    LoginData::instance()->serverUrl = "http://127.0.0.1:" + std::to_string(closedPort()) + "/login?";
    tapNode(startButton(loginLayer()));
    bool alerted = false;
    // The alert is a child of the running scene, found by its tag. The longer limit leaves room
    // for the network service to give up by itself before the test does.
    ASSERT_TRUE(runUntil([&] {
        Scene* s = Director::instance()->getRunningScene();
        alerted = s && s->getChildByTag(AppDatarecive::kTagTimeOutAlert);
        return alerted;
    }, 15000));
    unchanged();
    // Taken away by hand, so that the next tap meets the start button and not the alert.
    Director::instance()->getRunningScene()->removeChildByTag(AppDatarecive::kTagTimeOutAlert, true);

    // Taps while a request waits reach nothing: one request, one login.
    LoginData::instance()->serverUrl = base() + "/login?";
    dev.setFault(20004, {400, devserver::FaultMode::None, 0});
    // The pointer is kept for all the taps. That holds because the panel goes only when the login
    // has succeeded, which the wait after the loop looks for.
    CCButton* start = startButton(loginLayer());
    tapNode(start);
    // Every tap also moves the fake clock by 0.3 s, past the button's repeat guard. So it is not
    // the guard that stops these taps but the waiting request.
    for (int i = 0; i < 4; ++i) {
        advance(100);
        tapNode(start);
    }
    ASSERT_TRUE(runUntil([&] { return !loginLayer(); }));
    // Counted since dev.clear(). The refused try went to the closed port and is not among the
    // devserver's requests.
    EXPECT_EQ(requests(20004).size(), 1u);
    EXPECT_EQ(requests(20005).size(), 1u);
    EXPECT_FALSE(accountFile().empty());
}

TEST_F(LoginRoadTest, LogoutShowsANewHiddenLoginSceneThatAsksForTheStoreLogin) {
    LoginScene* first = startScene();
    storeLoginDone();
    ASSERT_TRUE(settle());
    AppDatarecive::loginOutGame();
    // The logout takes effect with the next frame, so the new scene can be looked up only after
    // one.
    advance(0);
    LoginScene* second = loginScene();
    ASSERT_NE(second, nullptr);
    // The first pointer is only compared, not followed, since that scene may no longer exist.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->isVisible());
    // Back to 0: the finished store login does not count for the new scene, which asks the host
    // again. That makes two calls, one for each scene.
    EXPECT_EQ(StaticData::instance()->storeLogin, 0);
    EXPECT_EQ(host_.count("sdklogin"), 2);
    // The chosen server stays: no new server list.
    advance(300);
    // The one request is the first scene's. LoginData survives the logout, so the new panel shows
    // the server without asking.
    EXPECT_EQ(requests(21005).size(), 1u);
    EXPECT_EQ(label(loginLayer(), LoginLayer::kTagServerNameLabel)->getString(), "Amber Vale");
}

}  // namespace
}  // namespace login_test
