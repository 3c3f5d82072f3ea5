// The tutorial progress per account and the settings window's requests,
// answered from the world's files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/support/FileUtils.h"
#include "net/ByteArray.h"
#include "net/DesCipher.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/FullServer.h"
#include "tools/devserver/GuideProgress.h"
#include "tools/devserver/SettingsService.h"
#include "support/WireWriter.h"
#include "tools/devserver/World.h"

namespace {

using devserver::Endpoint;
using devserver::Reply;
using devserver::Request;

// The endpoint is a parameter here because the password and token requests are answered only on
// the login address, and the cases below send them to both.
Request request(Endpoint endpoint, int id, std::vector<std::pair<std::string, std::string>> items) {
    Request r;
    r.endpoint = endpoint;
    r.id = id;
    r.items = std::move(items);
    return r;
}

// The reply's id and its body.
std::pair<int, std::string> split(const Reply& reply) {
    // A body shorter than the 4-byte header has no id to read. It becomes id 0, which the checks
    // for a refused request accept as "no answer" (id <= 0).
    if (reply.body.size() < 4) return {0, {}};
    // The id is little-endian and signed: bytes 29 4E (hex) give 0x4E29 = 20009. The uint8_t casts
    // keep a byte of 0x80 or more from being sign-extended and spoiling the other half.
    const int id = static_cast<int16_t>(static_cast<uint8_t>(reply.body[0]) | (static_cast<uint8_t>(reply.body[1]) << 8));
    return {id, reply.body.substr(4)};
}

// One byte more than the body is asked for, so an empty body does not ask for a buffer of size 0.
std::unique_ptr<ByteArray> bytes(const std::string& body) {
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(body.size()) + 1);
    b->copy(body.data(), static_cast<int>(body.size()));
    return b;
}

// The guide and settings services alone on a bare server, without the full one. The tests call the
// service methods directly, so no port is opened. The world is declared first and so outlives the
// settings, whose callback reads its accounts.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        // The cipher key setting of the packaged settings.
        engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        std::string error;
        ASSERT_TRUE(world.load(devserver::World::defaultFolder(), &error)) << error;
        guides.load(world);
        // Stands in for the real session lookup: "s-a" belongs to account "a", and a text without
        // the "s-" start gives an empty account, meaning nobody is logged in. Searching back from
        // position 0 tests the start only.
        auto ofSession = [](const std::string& sid) { return sid.rfind("s-", 0) == 0 ? sid.substr(2) : std::string(); };
        guides.install(server, ofSession, [](const std::string&) { return nlohmann::json::object(); });
        ASSERT_TRUE(settings.load(devserver::World::defaultFolder(), &error)) << error;
        // The accounts are looked up at the time of each request, through the captured fixture,
        // not copied at install.
        settings.install(server, {ofSession, [this](const std::string& a) { return world.accounts().known(a); }});
    }
    // Reports one guide as finished and returns the guide the reply names next, which is the first
    // short of its body.
    int16_t report(const std::string& sid, int type, int guide) {
        auto [id, body] = split(guides.advance(request(
            Endpoint::Game, 1071,
            {{"NoviceType", std::to_string(type)}, {"NoviceGuideId", std::to_string(guide)}, {"Sid", sid}})));
        EXPECT_EQ(id, 1071);
        return bytes(body)->read_short();
    }
    devserver::World world;
    devserver::DevServer server;
    devserver::GuideProgress guides;
    devserver::SettingsService settings;
};

TEST_F(Services, EachReportNamesTheNextGuideAndTheAccountKeepsIt) {
    const std::vector<int16_t> list = {110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 1050, 1070, 1100, 1150, 1170,
                                       1140, 1180, 1210, 1220};
    ASSERT_EQ(guides.guides(), list);
    EXPECT_EQ(guides.current("a"), 110) << "a new account starts at the first";
    // The guides must be reported in the list's order, since each answer depends on where the
    // account stands. Reporting 110 answers 120, 220 answers 1050, and the last one, 1220, answers
    // 0 for a finished tutorial.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(report("s-a", 1, list[i]), i + 1 < list.size() ? list[i + 1] : 0) << list[i];
    EXPECT_EQ(guides.current("a"), 0);
    EXPECT_EQ(guides.current("b"), 110) << "another account has its own progress";
    // Neither another type nor an unknown guide moves it.
    EXPECT_EQ(report("s-b", 2, 110), 110);
    // 1040 is not in the list and 0 is the mark of a finished tutorial. Both answer the account's
    // present guide, so account b is still at 110 after three reports.
    EXPECT_EQ(report("s-b", 1, 1040), 110);
    EXPECT_EQ(report("s-b", 1, 0), 110);
    // Without a session: back to the login.
    EXPECT_EQ(guides.advance(request(Endpoint::Game, 1071, {{"NoviceType", "1"}})).body,
              wire::errorReply(0, "【Please log in again】#10"));
}

TEST_F(Services, PasswordAnswersByAccountAndPassword) {
    const std::string good = DES_String("newpass1");
    // An empty cipher text would turn the good cases into the empty-password case, so a missing
    // key setting is caught here and not in the table.
    ASSERT_FALSE(good.empty());
    struct Case {
        Endpoint endpoint;
        std::string account, password;
        int code;  // -1: no answer of 20009
    };
    // The password is the same good one for codes 1, 2, 3 and 7, so the account decides between
    // those. Code 0 is for a password that does not decipher, tried on 10001, an account that is
    // otherwise accepted.
    const Case cases[] = {
        {Endpoint::Login, "10001", good, 1},
        {Endpoint::Login, "10001", DES_String("abcdefghijkl"), 1},  // two blocks
        {Endpoint::Login, "10666", good, 2},
        {Endpoint::Login, "", good, 2},
        {Endpoint::Login, "10002", good, 3},
        {Endpoint::Login, "10003", good, 7},
        {Endpoint::Login, "10001", "", 0},
        {Endpoint::Login, "10001", "newpass1", 0},           // in the clear
        {Endpoint::Login, "10001", good.substr(0, 8), 0},    // cut
        {Endpoint::Login, "10001", "~" + good.substr(1), 0}, // pad first
        {Endpoint::Game, "10001", good, -1},                 // not the login address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account + " " + c.password);
        auto [id, body] = split(settings.passwordChange(
            request(c.endpoint, 20009, {{"PassportId", c.account}, {"BindUdid", "d"}, {"NewPwd", c.password}})));
        // A refused request has no 20009 reply at all, so there is no code byte to read and the
        // row ends here.
        if (c.code < 0) {
            EXPECT_LE(id, 0);
            continue;
        }
        ASSERT_EQ(id, 20009);
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(static_cast<uint8_t>(body[0]), c.code);
    }
}

TEST_F(Services, AGiftCodeOncePerAccountAndTheTokenOnTheLoginAddress) {
    // Redeems a code and packs the reply into a pair, so that a whole outcome fits one comparison.
    auto redeem = [&](const std::string& sid, const std::string& code) {
        auto [id, body] = split(settings.giftCode(request(Endpoint::Game, 1060, {{"ActivityCodeId", code}, {"Sid", sid}})));
        EXPECT_EQ(id, 1060);
        auto b = bytes(body);
        const int result = b->read_uchar();
        const std::string message = b->read_wstring();
        const int items = b->read_short();
        // On success the second value is the number of items given. On a refusal it tells whether
        // a text came with it: a message gives 0 - 1 = -1, an empty one 1 - 1 = 0. So (1, -1) is a
        // refusal that explains itself.
        return std::make_pair(result, result == 0 ? items : static_cast<int>(message.empty()) - 1);
    };
    EXPECT_EQ(redeem("s-a", "WELCOME"), std::make_pair(0, 2));
    EXPECT_EQ(redeem("s-a", "WELCOME").first, 1) << "used";
    EXPECT_EQ(redeem("s-b", "WELCOME"), std::make_pair(0, 2)) << "by another account";
    // The escapes stand for &, = and #, which would otherwise end or split the query. The service
    // has to decode the code before it looks it up.
    EXPECT_EQ(redeem("s-a", "A%26B%3dC%237"), std::make_pair(0, 1)) << "escaped in the query";
    EXPECT_EQ(redeem("s-a", "NOPE"), std::make_pair(1, -1)) << "unknown, with a message";
    EXPECT_EQ(redeem("s-a", ""), std::make_pair(1, -1));

    auto refresh = [&](Endpoint e, const std::string& sid, const std::string& token) {
        return split(settings.tokenRefresh(request(e, 20008, {{"RefreshToken", token}, {"Sid", sid}})));
    };
    auto [id, body] = refresh(Endpoint::Login, "s-a", "rt");
    ASSERT_EQ(id, 20008);
    auto b = bytes(body);
    // The fields must be read in wire order: the account, the 16-character token, then the ticket.
    // Each read moves the reader on.
    EXPECT_EQ(b->read_wstring(), "a");
    EXPECT_EQ(b->read_wstring().size(), 16u);
    EXPECT_EQ(b->read_wstring().rfind("ticket-", 0), 0u);
    // Each of these three breaks one condition only: the wrong address, a session nobody holds, an
    // empty token.
    EXPECT_LE(refresh(Endpoint::Game, "s-a", "rt").first, 0);
    EXPECT_LE(refresh(Endpoint::Login, "nobody", "rt").first, 0);
    EXPECT_LE(refresh(Endpoint::Login, "s-a", "").first, 0);
}

}  // namespace

namespace {

// The whole server's summary (1005) carries the name of the role the
// session's account plays: the one its role login opened, or the one it
// made since; the world's own players are through the tutorial, a new one
// starts it.
TEST(FullServerTest, TheSummaryNamesTheRoleTheAccountPlaysAndItsGuide) {
    // The search path must be set before the load, as in the fixture above, for the packaged
    // settings to be found.
    engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
    devserver::FullServer full;
    std::string error;
    ASSERT_TRUE(full.load(devserver::World::defaultFolder(), &error)) << error;
    devserver::Accounts& accounts = full.world.accounts();
    // The role reply's session, then the role login's session id.
    auto logIn = [&](const std::string& account, const std::string& roleId) {
        auto [rolesId, roles] = split(accounts.roles(request(Endpoint::Login, 20004, {{"Pid", account}}), false));
        EXPECT_EQ(rolesId, 20004);
        auto r = bytes(roles);
        EXPECT_EQ(r->read_byte(), 1);
        // The role login needs this value from the role list's reply, so the two requests cannot
        // change places.
        const std::string roleSession = r->read_wstring();
        auto [loginId, login] = split(accounts.roleLogin(
            request(Endpoint::Login, 20005, {{"Pid", account}, {"RoleId", roleId}, {"RoleSession", roleSession}}),
            full.server));
        EXPECT_EQ(loginId, 20005);
        auto l = bytes(login);
        EXPECT_EQ(l->read_byte(), 1);
        return l->read_wstring();
    };
    // The nickname is the first field of the summary, so the rest of the body is not read.
    auto nickname = [&](const std::string& sid) {
        auto [id, body] = split(full.guides.summaryReply(request(Endpoint::Game, 1005, {{"Sid", sid}})));
        EXPECT_EQ(id, 1005);
        return bytes(body)->read_wstring();
    };
    EXPECT_EQ(nickname(logIn("10001", "501")), "Lord Aren");
    EXPECT_EQ(nickname(logIn("10002", "503")), "Lord Cael");
    // A new player: the world's name until its role is made, then the role's.
    const std::string sid = logIn("77001", "0");
    EXPECT_EQ(nickname(sid), "Lord Aren");
    auto [made, reply] = split(full.roles.create(
        request(Endpoint::Game, 1050, {{"Sid", sid}, {"NickName", "Wanderer"}, {"InitGeneral", "100001"}}), full.world));
    ASSERT_EQ(made, 1050);
    EXPECT_EQ(bytes(reply)->read_byte(), 0);
    EXPECT_EQ(nickname(sid), "Wanderer");
    // 0 means the tutorial is finished, as for the world's own players. The new account is still
    // at 110, the first guide.
    EXPECT_EQ(full.guides.current("10001"), 0);
    EXPECT_EQ(full.guides.current("10003"), 0);
    EXPECT_EQ(full.guides.current("77001"), 110);
}

}  // namespace
