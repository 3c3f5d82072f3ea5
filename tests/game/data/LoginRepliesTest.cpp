// Login and session replies.
#include <gtest/gtest.h>

#include <tuple>

#include "TableFixtures.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/ResourcesData.h"
#include "game/data/RoleData.h"
#include "game/data/ServiceData.h"
#include "game/protocol/LoginReplies.h"

using fixtures::buffer;
using fixtures::kFiller;
using wire::WireWriter;

namespace {

// Each role carries fixed fillers that the tests look for later: 11 comes back as int1 and 12 as
// int2. A positive skip makes recordEnd add that many filler bytes, so a reader that ignores the
// skip count would start the next role in the middle of 0x7f bytes.
void writeRole(WireWriter& w, int32_t roleId, const std::string& name, int32_t zoneId, int16_t skip = 0) {
    w.i32(roleId).wstr(name).i32(11).i32(12).i16(-1).i32(zoneId).recordEnd(skip, kFiller);
}

// Three texts come before the role count, read back as roleSession, text2 and refreshToken. Every
// role ends with two extra bytes, and a last short follows the list, which the reader must also
// consume for read to pass.
std::string roles20004(uint8_t result, const std::vector<std::tuple<int32_t, std::string, int32_t>>& roles) {
    WireWriter w;
    w.u8(result).wstr("session-4").wstr("second").wstr("refresh-4").i16(static_cast<int16_t>(roles.size()));
    for (const auto& [id, name, zone] : roles) writeRole(w, id, name, zone, 2);
    w.i16(0);
    return w.bytes();
}

// Differs from roles20004 in carrying a single text, the session, and in roles without extra
// bytes. Swapping the two builders would shift every field after the first text.
std::string roles20007(uint8_t result, const std::vector<std::tuple<int32_t, std::string, int32_t>>& roles) {
    WireWriter w;
    w.u8(result).wstr("session-7").i16(static_cast<int16_t>(roles.size()));
    for (const auto& [id, name, zone] : roles) writeRole(w, id, name, zone);
    w.i16(0);
    return w.bytes();
}

// The text between the zone and the url is there to be passed over: a reader that took it for the
// url would put "ignored" into gameUrl.
std::string roleLogin(uint8_t result, const std::string& sid, uint8_t hasRole, int32_t zone,
                      const std::string& url) {
    WireWriter w;
    w.u8(result).wstr(sid).u8(hasRole).i32(zone).wstr("ignored").wstr(url).i16(0);
    return w.bytes();
}

// Runs a reader on a body of its own and requires it to consume every byte, so a field read too
// short or too long fails here even when the values look right. Readers that return something,
// such as doAction20005, do not fit this signature and are called directly.
void read(void (*reader)(ByteArray*), const std::string& bytes) {
    auto body = buffer(bytes);
    reader(body.get());
    EXPECT_EQ(body->length(), 0);
}

}  // namespace

TEST(LoginReplies, LoginDataStartValues) {
    // The holder is shared by the whole test process, so it is freed first; otherwise values left
    // by an earlier test would be compared with the start values.
    LoginData::freeInstance();
    const LoginData* login = LoginData::instance();
    EXPECT_EQ(login->zoneId, -1);
    EXPECT_TRUE(login->savePassword);
    EXPECT_FALSE(login->quickLogin);
    EXPECT_EQ(login->netType, 0);
    EXPECT_TRUE(login->serverName.empty());
    EXPECT_TRUE(login->gameUrl.empty());
    EXPECT_FALSE(login->purchasePending || login->realNamePending || login->addictionQueryPending);
}

TEST(LoginReplies, ServerListIsReplacedWhole) {
    WireWriter w;
    // The first server ends with three filler bytes and the second with none, so the second name
    // is read correctly only if the skip count is honoured.
    w.i16(2).wstr("Amber Vale").wstr("http://127.0.0.1:1/login?").i8(NET_STATE_FLUENT).recordEnd(3, kFiller);
    w.wstr("Stonewatch").wstr("http://127.0.0.1:2/login?").i8(NET_STATE_MAINTENANCE).recordEnd();
    read(LoginReplies::doAction21005, w.bytes());
    const ServiceData* data = ServiceData::instance();
    EXPECT_EQ(data->count, 2);
    ASSERT_EQ(data->servers.size(), 2u);
    EXPECT_EQ(std::tie(data->servers[0].name, data->servers[0].url, data->servers[0].state),
              std::make_tuple("Amber Vale", "http://127.0.0.1:1/login?", NET_STATE_FLUENT));
    // The reply writes just a name, a url and a state for each server, so text2 stays empty.
    EXPECT_TRUE(data->servers[0].text2.empty());
    EXPECT_EQ(data->servers[1].state, NET_STATE_MAINTENANCE);

    WireWriter none;
    // Two servers are still held from the reply above; a count of zero must clear them rather than
    // leave them in place.
    none.i16(0);
    read(LoginReplies::doAction21005, none.bytes());
    EXPECT_TRUE(ServiceData::instance()->servers.empty());
    EXPECT_EQ(ServiceData::instance()->count, 0);

    // The count is kept as received; the server list holds what came.
    WireWriter cut;
    // The body announces five servers and then ends.
    cut.i16(5);
    read(LoginReplies::doAction21005, cut.bytes());
    EXPECT_EQ(ServiceData::instance()->count, 5);
    EXPECT_TRUE(ServiceData::instance()->servers.empty());
}

TEST(LoginReplies, ResourcePackages) {
    WireWriter w;
    // The four fields of a package arrive in the order int1, version, packageUrl, text2, here 1,
    // 7, the url and "x", followed by one extra byte.
    w.i16(2).i32(1).i32(7).wstr("http://127.0.0.1:1/p1.zip").wstr("x").recordEnd(1, kFiller);
    w.i32(2).i32(8).wstr("http://127.0.0.1:1/p2.zip").wstr("").recordEnd();
    read(LoginReplies::doAction21001, w.bytes());
    const ResourcesData* data = ResourcesData::instance();
    ASSERT_EQ(data->packages.size(), 2u);
    EXPECT_EQ(std::tie(data->packages[0].int1, data->packages[0].version, data->packages[0].packageUrl,
                       data->packages[0].text2),
              std::make_tuple(1, 7, "http://127.0.0.1:1/p1.zip", "x"));
    EXPECT_EQ(data->packages[1].version, 8);
}

TEST(LoginReplies, FullAndQuickLoginFillTheRoles) {
    // The role ids and zone ids share no number, so the look-ups below show which of the two is
    // compared. Zone -1 is a valid key as well.
    const std::vector<std::tuple<int32_t, std::string, int32_t>> two = {{501, "Aren", 3}, {502, "Bryn", -1}};
    read(LoginReplies::doAction20004, roles20004(1, two));
    const RoleData* data = RoleData::instance();
    EXPECT_EQ(data->result, 1);
    EXPECT_EQ(std::tie(data->roleSession, data->text2, data->refreshToken),
              std::make_tuple("session-4", "second", "refresh-4"));
    ASSERT_EQ(data->roles.size(), 2u);
    EXPECT_EQ(std::tie(data->roles[0].roleId, data->roles[0].name, data->roles[0].int1, data->roles[0].int2,
                       data->roles[0].zoneId),
              std::make_tuple(501, "Aren", 11, 12, 3));
    // The look-up compares zone ids.
    EXPECT_EQ(data->getRoleInfoById(3)->roleId, 501);
    EXPECT_EQ(data->getRoleInfoById(-1)->roleId, 502);
    // 501 is the role id of Aren, whose zone is 3, so a search by zone finds nothing.
    EXPECT_EQ(data->getRoleInfoById(501), nullptr);

    // One role with result 1 leads on the same way after either reply.
    for (auto reader : {&LoginReplies::doAction20004, &LoginReplies::doAction20007}) {
        const std::vector<std::tuple<int32_t, std::string, int32_t>> one = {{777, "Dara", 9}};
        // Each reader needs the body of its own layout, so the builder is chosen by comparing the
        // function pointer.
        read(reader, reader == &LoginReplies::doAction20004 ? roles20004(1, one) : roles20007(1, one));
        // The holder is fetched again after every reply instead of relying on a pointer taken
        // before it.
        const RoleData* r = RoleData::instance();
        EXPECT_EQ(r->result, 1);
        ASSERT_EQ(r->roles.size(), 1u);
        EXPECT_EQ(r->roles[0].roleId, 777);
        EXPECT_EQ(r->roles[0].zoneId, 9);
        EXPECT_FALSE(r->roleSession.empty());
    }
    // The loop ends with 20007, whose body has neither text. The "second" and "refresh-4" stored
    // by the 20004 round before it must therefore be gone, not carried over.
    EXPECT_TRUE(RoleData::instance()->text2.empty());
    EXPECT_TRUE(RoleData::instance()->refreshToken.empty());

    // A short reply: result 0 and no roles.
    read(LoginReplies::doAction20004, "");
    EXPECT_EQ(RoleData::instance()->result, 0);
    EXPECT_TRUE(RoleData::instance()->roles.empty());
}

TEST(LoginReplies, RoleLoginAppliesWhateverTheResult) {
    // Start values such as zone -1 differ from both cases, so a match can come only from the reply
    // just read.
    LoginData::freeInstance();
    struct Case {
        uint8_t result;
        const char* sid;
        uint8_t hasRole;
        int32_t zone;
        const char* url;
    };
    // The second case has result 0 and new values throughout; finding zone 5 and port 8 afterwards
    // shows that a zero result does not stop the reply from being stored.
    for (const Case& c : {Case{1, "sid-1", 1, 4, "http://127.0.0.1:9/game?"},
                          Case{0, "sid-2", 0, 5, "http://127.0.0.1:8/game?"}}) {
        auto body = buffer(roleLogin(c.result, c.sid, c.hasRole, c.zone, c.url));
        RoleLoginSession session = LoginReplies::doAction20005(body.get());
        EXPECT_EQ(body->length(), 0);
        const LoginData* login = LoginData::instance();
        EXPECT_EQ(login->loginResult, c.result);
        EXPECT_EQ(login->hasRole, c.hasRole);
        EXPECT_EQ(login->zoneId, c.zone);
        EXPECT_EQ(login->gameUrl, c.url);
        // The same reply is also returned to the caller, with both optionals set because both
        // texts were complete.
        EXPECT_EQ(session.sessionId, std::optional<std::string>(c.sid));
        EXPECT_EQ(session.gameUrl, std::optional<std::string>(c.url));
    }
}

// A reply cut short keeps the session values it does not hold; an empty one reads as result 0.
TEST(LoginReplies, CutRoleLoginKeepsTheSession) {
    LoginData::freeInstance();
    auto full = buffer(roleLogin(1, "sid-1", 1, 4, "http://127.0.0.1:9/game?"));
    LoginReplies::doAction20005(full.get());
    // Cut before, after and inside the session id.
    for (size_t keep : {size_t(0), size_t(1), size_t(3), size_t(8)}) {
        // The cut body differs from the full one in session id, role flag, zone and url, so any
        // value taken from beyond the cut would show. Keeping 1 byte leaves the result alone, 3
        // adds the length of the session id, and 8 ends within its characters.
        auto cut = buffer(roleLogin(1, "sid-2", 0, 5, "http://other/").substr(0, keep));
        RoleLoginSession session = LoginReplies::doAction20005(cut.get());
        const LoginData* login = LoginData::instance();
        // The empty body runs first and sets the result to 0, so the 1 expected in the next round
        // must come from the single byte that was kept.
        EXPECT_EQ(login->loginResult, keep == 0 ? 0 : 1);
        EXPECT_EQ(login->hasRole, 1);
        EXPECT_EQ(login->zoneId, 4);
        EXPECT_EQ(login->gameUrl, "http://127.0.0.1:9/game?");
        EXPECT_FALSE(session.sessionId.has_value());
        EXPECT_FALSE(session.gameUrl.has_value());
    }
    // The last round left the result at 1, so the 0 below shows that a null body is handled like
    // an empty one.
    LoginReplies::doAction20005(nullptr);
    EXPECT_EQ(LoginData::instance()->loginResult, 0);
}

TEST(LoginReplies, DeviceAccountsOnlyFillAnEmptyList) {
    WireWriter w;
    // Entries carry no skip count.
    w.i16(3).wstr("guest-1").u8(0).wstr("marked").u8(1).wstr("guest-2").u8(0);
    w.i16(0);
    // The reader fills the list only when it is empty, so accounts left by an earlier test would
    // make the expected two entries fail.
    AccountData::forceInstance();
    read(LoginReplies::doAction20006, w.bytes());
    const AccountData* data = AccountData::instance();
    // Three entries were sent, but the one whose byte is 1 is left out.
    ASSERT_EQ(data->accounts.size(), 2u);
    EXPECT_EQ(data->accounts[0].accountName, "guest-1");
    EXPECT_EQ(data->accounts[1].accountName, "guest-2");
    EXPECT_FALSE(data->accounts[0].quickLogin);
    // An entry holds only a name and a byte, so the password, zone and quick login flag keep their
    // defaults.
    EXPECT_TRUE(data->accounts[0].password.empty());
    EXPECT_EQ(data->accounts[0].zoneId, 0);
    ASSERT_NE(data->getAccountInfoById("guest-2"), nullptr);
    // The look-up needs the whole name; "guest" is merely the start of two kept ones.
    EXPECT_EQ(data->getAccountInfoById("guest"), nullptr);

    // With accounts already kept nothing is appended, nothing removed.
    read(LoginReplies::doAction20006, w.bytes());
    // The second reply was still read to its end, as read checks, although none of its names were
    // taken.
    EXPECT_EQ(AccountData::instance()->accounts.size(), 2u);
}

TEST(LoginReplies, RegistrationName) {
    LoginData::instance()->newAccountName.clear();
    WireWriter w;
    w.wstr("player8812");
    read(LoginReplies::doAction1001, w.bytes());
    EXPECT_EQ(LoginData::instance()->newAccountName, "player8812");
    // An empty body holds no name, so the one from the previous reply must survive instead of
    // being overwritten with an empty text.
    read(LoginReplies::doAction1001, "");
    EXPECT_EQ(LoginData::instance()->newAccountName, "player8812");
}
