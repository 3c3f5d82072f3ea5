// The request builder against the devserver on loopback: every builder's
// request text and the URL that reaches the server, the server switches,
// escaping of free text and the overlay flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/support/FileUtils.h"
#include "game/data/LoginData.h"
#include "game/data/RoleData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "net/DesCipher.h"
#include "net/NetService.h"
#include "net/transport/TransportTestSupport.h"
#include "support/FakeJavaHost.h"
#include "support/PlistText.h"
#include "support/TempDir.h"
#include "support/WorldServer.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/World.h"

namespace {

using transport_test::pumpUntil;
using transport_test::Recorder;

// Names the server address a request must go to; prefix() turns it into the start of the target
// text that the devserver logs.
enum class Path { Game, Main, Login, Pay };

// One catalogue entry: a call on the builder and what it must send. The text leaves out the
// version and session items and need not be in sorted order, because sortedQuery adds and sorts
// them before the comparison. A null url skips the second, literal comparison.
struct Row {
    const char* label;
    std::function<void(GameAction&)> call;
    const char* text;  // the builder's request text; {PW}, {NPW}: the enciphered passwords
    Path path;
    // True when the request must carry the session item; sortedQuery then adds Sid=s1, which
    // matches the session string and id set in SetUp.
    bool session;
    const char* url;  // the whole URL path and query, where the table spells it out
};

const char* kPassword = "pw";
const char* kNewPassword = "new pw";

// clang-format off
const std::vector<Row>& catalogue() {
    // Built once, on the first call, from the included fragment; later calls return the same rows.
    static const std::vector<Row> rows = {
#include "GameActionRows.inc"
    };
    return rows;
}
// clang-format on

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, since an empty one is found at every
    // position.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Turns %XX back into bytes in either hex case and leaves everything else alone, '+' included:
// "%26%3d" becomes "&=". A '%' with fewer than two characters behind it is copied as it stands, so
// "a%2" stays "a%2".
std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// One devserver for the whole binary: the builder reads RetailConfig.plist
// once per process, so the addresses it names must stay valid.
class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        // Stops here when the server does not start, before any address is written into the
        // configuration.
        ASSERT_TRUE(peer.start(&error)) << error;
        base = peer.base();
        using testing_support::plistText;
        // The LAN addresses lead to the devserver while the WAN ones name port 1. A builder that
        // took the WAN side in spite of NetState "YES" would therefore never show up in the
        // server's log, and its test would fail.
        dir.write("RetailConfig.plist", plistText({{"VelorID", "R9"},
                                                   {"BundleVersion", "2.5"},
                                                   {"NetState", "YES"},
                                                   {"LanUrl", base + "/main/?"},
                                                   {"LanWtUrl", base + "/main/line?"},
                                                   {"WanUrl", "http://127.0.0.1:1/wan?"},
                                                   {"WanWtUrl", "http://127.0.0.1:1/wan?"},
                                                   {"LanPayUrl", base + "/game/pay?"},
                                                   {"WanPayUrl", "http://127.0.0.1:1/wan?"},
                                                   {"GameHelpUrl", base + "/help?"},
                                                   {"NewStrategyUrl", base + "/strategy?"}}));
        dir.write("Settings.plist", plistText({{"CipherKey", "Tk3y9Qa1"}}));
        // In front, so that these two files are found before others of the same name.
        engine::FileUtils::shared().insertSearchPathAtFront(dir.path());
    }
    void TearDown() override { server.stop(); }

    testing_support::WorldServer peer;
    // Refers into peer, which is declared first and so exists before this reference is bound and
    // outlives it.
    devserver::DevServer& server = peer.server;
    testing_support::TempDir dir;
    std::string base;
};

// Registered during static initialization, before the tests run. GoogleTest owns the environment
// and deletes it, so this pointer is only borrowed.
ServerEnvironment* const env =
    static_cast<ServerEnvironment*>(::testing::AddGlobalTestEnvironment(new ServerEnvironment));

class GameActionTest : public ::testing::Test {
protected:
    // Resets the process-wide state that request texts are built from, so a value changed by one
    // test, such as passportId or the selected line, does not reach the next.
    void SetUp() override {
        ASSERT_GT(server.port(), 0);
        server.clear();
        const std::string& base = env->base;
        gameUrl = base + "/game/?";

        LoginData* login = LoginData::instance();
        login->newAccountName = "acc";
        login->passportId = "p1";
        login->password = kPassword;
        login->netType = 1;
        login->zoneId = 7;
        login->roleId = 42;
        login->roleSession = "rs";
        login->serverUrl = base + "/login/?";
        login->gameUrl = gameUrl;
        RoleData::instance()->refreshToken = "tok";
        host.answer("getAndroidId", "dev1");
        // Counts how often the overlay is asked for. The lambda holds this fixture's address, so
        // TearDown takes the hook out again.
        GameAction::setOverlayHook([this] { ++overlays; });

        GameAction::Instance()->selectLine(0);
        // Comes after selectLine, which puts a main server address into the network service; in
        // the other order the requests would start from that address.
        net().setServerURL(gameUrl);
        net().setSessionString("Sid");
        net().setSessionID("s1");
        net().setTimeouts(2000, 5000);
        // From here on replies are collected in recorder.got, which sendOne waits on.
        recorder.IntoDealNetCommand();
    }
    void TearDown() override {
        // The recorder leaves while the service still exists; purging the service afterwards makes
        // the next SetUp begin with a new one.
        recorder.LeaveNetCommand();
        NetService::purgeInstance();
        GameAction::setOverlayHook(nullptr);
    }

    NetService& net() { return *NetService::Instance(); }
    GameAction& action() { return *GameAction::Instance(); }

    // Runs a builder and answers the one request it made as the server saw it,
    // after its reply (data or error) reached the delegates.
    std::string sendOne(const std::function<void(GameAction&)>& call) {
        // Both sizes are taken before the call, so a reply that arrives early still counts as new.
        size_t before = server.requests().size();
        size_t replies = recorder.got.size();
        call(action());
        EXPECT_TRUE(pumpUntil([&] { return recorder.got.size() > replies; }));
        std::vector<std::string> log = server.requests();
        // A builder that sends nothing or sends twice fails here. With nothing sent the result is
        // an empty string, so the caller's comparison fails too.
        EXPECT_EQ(log.size(), before + 1);
        return log.size() > before ? log.back() : std::string();
    }

    // Fills the password markers with what DES_String makes of the plain texts at run time.
    // "{NPW}" does not contain "{PW}", so the first replacement leaves it for the second.
    std::string expand(const std::string& text) const {
        return replaceAll(replaceAll(text, "{PW}", DES_String(kPassword)), "{NPW}", DES_String(kNewPassword));
    }

    // The query the network service makes of a request text: version and
    // session items added, items sorted by their bytes, joined.
    static std::string sortedQuery(const std::string& text, bool session) {
        // Without a session "Zone=7&ActionID=1" becomes
        // "ActionID=1&ClientInnerVersion=10&ClientMobileType=3&Zone=7". The order is by bytes, so
        // uppercase names come before lowercase ones.
        std::string full = text + "&ClientInnerVersion=10&ClientMobileType=3" + (session ? "&Sid=s1" : "");
        std::vector<std::string> items;
        size_t start = 0;
        // Cuts off one item per '&'; the last item has none behind it and is added after the loop.
        // An empty item from "&&" is kept and sorts to the front, so it stays visible in the
        // expected text.
        for (size_t amp; (amp = full.find('&', start)) != std::string::npos; start = amp + 1)
            items.push_back(full.substr(start, amp - start));
        items.push_back(full.substr(start));
        std::sort(items.begin(), items.end());
        std::string out;
        for (size_t i = 0; i < items.size(); ++i) out += (i ? "&" : "") + items[i];
        return out;
    }
    static std::string prefix(Path p) {
        switch (p) {
            case Path::Main: return "/main/?";
            case Path::Login: return "/login/?";
            case Path::Pay: return "/game/pay?";
            // Leaves the switch for the final return. There is no default label, so a compiler
            // that checks enum switches can report a Path value added later.
            case Path::Game: break;
        }
        return "/game/?";
    }

    devserver::DevServer& server = env->server;
    std::string gameUrl;
    Recorder recorder;
    // Its constructor makes it the Java side that JniHelper talks to, so it is in place before
    // SetUp runs and stays until after TearDown.
    testing_support::FakeJavaHost host;
    int overlays = 0;
};

TEST_F(GameActionTest, EveryBuilderReachesTheServerAsItsSortedTextAndGetsAReply) {
    // Stops at once when the configuration was not found, instead of failing row by row.
    ASSERT_EQ(action().getRetailID(), "R9");
    for (const Row& row : catalogue()) {
        SCOPED_TRACE(row.label);
        std::string text = expand(row.text);
        std::string got = sendOne(row.call);
        EXPECT_EQ(got, prefix(row.path) + sortedQuery(text, row.session));
        if (row.url) {
            EXPECT_EQ(got, expand(row.url));
        }
        // The switch to another server lasts for one request.
        EXPECT_EQ(net().getServerURL(), gameUrl);
    }
    // Every reply was handled: world replies where the world has them, an
    // error reply for the rest.
    size_t data = 0;
    // Kind 1 is a data reply. Some replies must be data, but not all, so the table has exercised
    // both the data and the error path.
    for (const auto& r : recorder.got) data += r.kind == 1;
    EXPECT_GT(data, 0u);
    EXPECT_LT(data, recorder.got.size());
}

// sendOne insists on exactly one request, so 1008 shares a call with 1020: if 1008 sent anything,
// the log would grow by two and the test would fail.
TEST_F(GameActionTest, RequestsThatBypassTheSendingStep) {
    // 21006 goes out as it is: no overlay, no version items, no session item.
    EXPECT_EQ(sendOne([](GameAction& a) { a.Action21006(5, "unused"); }),
              "/game/?ClientRV=R9&MobileSubType=5&MobileType=3");
    EXPECT_EQ(overlays, 0);
    // 1008 sends nothing.
    EXPECT_EQ(sendOne([](GameAction& a) { a.Action1008(); a.ActionRequest(1020); }),
              "/game/?ActionID=1020&ClientInnerVersion=10&ClientMobileType=3&Sid=s1");
}

TEST_F(GameActionTest, FreeTextArrivesAsOneItem) {
    // Mixes characters that have a meaning in a query with a control byte and a three-byte UTF-8
    // character. Sent raw, the '&' would split the value in two and the '#' would begin a
    // fragment.
    const std::string typed = "a&b=c#d% e+f\x01\xe4\xb8\xad";
    struct Case {
        const char* key;
        std::function<void(GameAction&, const char*)> call;
    };
    const std::vector<Case> cases = {
        {"ActivityCodeId", [](GameAction& a, const char* t) { a.Action1060(t); }},       // escaped
        {"NickName", [](GameAction& a, const char* t) { a.Action1050(1, "x", t, "y"); }},  // percent-encoded
        {"Cont", [](GameAction& a, const char* t) { a.Action2008(1, 2, 3, t, nullptr); }},
        {"shopname", [](GameAction& a, const char* t) { a.Action30015(1, 2, t, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string target = sendOne([&](GameAction& a) { c.call(a, typed.c_str()); });
        // The query begins behind the '?'. The values must still be encoded at this point, because
        // percentDecode is applied to them below.
        auto items = devserver::splitQuery(target.substr(target.find('?') + 1));
        int found = 0;
        for (const auto& [k, v] : items) {
            EXPECT_FALSE(k.empty()) << "an empty item";
            if (k == c.key) {
                ++found;
                EXPECT_EQ(percentDecode(v), typed);
            }
        }
        // The comparison above does not run at all for a lost item and would pass twice for a
        // repeated one; only this count notices either.
        EXPECT_EQ(found, 1);
    }
}

TEST_F(GameActionTest, QueryValueEscapesOnlyWhatChangesAQuery) {
    EXPECT_EQ(GameAction::queryValue(nullptr), "");
    // None of these characters ends a value or begins an escape, so they stay readable.
    EXPECT_EQ(GameAction::queryValue("Ab9-_.~/:?,;!*'()@$"), "Ab9-_.~/:?,;!*'()@$");
    // Hex digits are lowercase. '%' is escaped as well, otherwise a typed "%26" would arrive as
    // '&'.
    EXPECT_EQ(GameAction::queryValue("&=%#+ "), "%26%3d%25%23%2b%20");
    EXPECT_EQ(GameAction::queryValue("\x01\t\n\x1f\x7f"), "%01%09%0a%1f%7f");
    // Bytes from 0x80 up are escaped one by one without a check for valid UTF-8, so the lone last
    // byte becomes %ff.
    EXPECT_EQ(GameAction::queryValue("\xe4\xb8\xad\xff"), "%e4%b8%ad%ff");
    // Long values are kept whole.
    std::string longText(5000, 'x');
    EXPECT_EQ(GameAction::queryValue(longText.c_str()), longText);
}

TEST_F(GameActionTest, LongRequestsAreNotCut) {
    std::string guid(3000, 'g');
    std::string got = sendOne([&](GameAction& a) { a.Action3650(guid.c_str()); });
    // The '&' behind the value shows that it ends after all 3000 characters. There is one because
    // the items are sorted and ClientInnerVersion comes after BattleID.
    EXPECT_NE(got.find("BattleID=" + guid + "&"), std::string::npos);
}

TEST_F(GameActionTest, OverlayFlagCoversOneRequest) {
    // False holds back the overlay for the next request only, and sending that request sets the
    // flag to true again. The same call made twice therefore gives a count of 0 and then 1.
    action().setIsAction(false);
    sendOne([](GameAction& a) { a.ActionRequest(1020); });
    EXPECT_EQ(overlays, 0);
    EXPECT_TRUE(action().getIsAction());
    sendOne([](GameAction& a) { a.ActionRequest(1020); });
    EXPECT_EQ(overlays, 1);
    // Table requests never show it, the version list does.
    sendOne([](GameAction& a) { a.RmsAction(7010); });
    EXPECT_EQ(overlays, 1);
    sendOne([](GameAction& a) { a.RmsAction7003(); });
    EXPECT_EQ(overlays, 2);
}

TEST_F(GameActionTest, LineSelectionAndRetailTexts) {
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(action().getBundleVersion(), "2.5");
    // "YES" picks the LAN addresses; line 1 the other main server.
    action().selectLine(1);
    EXPECT_EQ(net().getServerURL(), base + "/main/line?");
    EXPECT_EQ(action().getPayUrlStr(), base + "/game/pay?");
    EXPECT_EQ(action().getGameHelpUrl(), base + "/help?");
    EXPECT_EQ(action().getNewStrategyUrl(), base + "/strategy?");
    net().setServerURL(gameUrl);
    // rfind from position 0 tests for a beginning. 21005 goes to the line chosen by selectLine
    // although the service's address was set back to the game server just before.
    EXPECT_EQ(sendOne([](GameAction& a) { a.Action21005(0); }).rfind("/main/line?", 0), 0u);
    EXPECT_EQ(net().getServerURL(), gameUrl);
    // The '&' has to come out as %26 in the text below, or the rest of the id would begin a new
    // item.
    LoginData::instance()->passportId = "p&1";
    EXPECT_EQ(action().getUrlStr(), "gametype=13&mobiletype=3&passportid=p%261&scale=1.000000&quhaoid=7");
}

}  // namespace
