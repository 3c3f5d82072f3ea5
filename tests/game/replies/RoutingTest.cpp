// The routing table: every routed id has a fixture that reads to its end, a
// minimal body, and every cut of its fixture reads without harm.
#include <gtest/gtest.h>

#include <set>

#include "ReplyFixtures.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/ResourcesData.h"
#include "game/data/RoleData.h"
#include "game/data/ServiceData.h"
#include "game/protocol/AppDatarecive.h"
#include "engine/base/Log.h"
#include "net/NetService.h"
#include "support/LogCapture.h"

using wire::WireWriter;

namespace {

// The login replies' own tests are with their readers; these bodies only
// drive the routing checks.
const bool registered = [] {
    replyfix::add(
        1001, [] { return WireWriter().wstr("guest01").bytes(); }, [] { return size_t{0}; });
    auto roles = [] { return RoleData::instance()->roles.size(); };
    replyfix::add(
        20004,
        [] {
            return WireWriter()
                .u8(1)
                .wstr("rs")
                .wstr("")
                .wstr("tok")
                .i16(1)
                .i32(501)
                .wstr("Lord")
                .i32(0)
                .i32(0)
                .i16(0)
                .i32(1)
                .recordEnd()
                .i16(0)
                .bytes();
        },
        roles);
    replyfix::add(
        20007,
        [] {
            return WireWriter()
                .u8(1)
                .wstr("rs")
                .i16(1)
                .i32(501)
                .wstr("Lord")
                .i32(0)
                .i32(0)
                .i16(0)
                .i32(1)
                .recordEnd()
                .i16(0)
                .bytes();
        },
        roles);
    replyfix::add(
        20005,
        [] {
            return WireWriter()
                .u8(1)
                .wstr("sid7")
                .u8(1)
                .i32(2)
                .wstr("")
                .wstr("http://127.0.0.1:1/game?")
                .i16(0)
                .bytes();
        },
        [] { return size_t{0}; });
    replyfix::add(
        20006,
        [] {
            return WireWriter()
                .i16(2)
                .wstr("a1")
                .u8(0)
                .recordEnd()
                .wstr("a2")
                .u8(0)
                .recordEnd()
                .i16(0)
                .bytes();
        },
        [] { return AccountData::instance()->accounts.size(); }, [] { AccountData::freeInstance(); });
    replyfix::add(
        21001,
        [] {
            return WireWriter()
                .i16(1)
                .i32(1)
                .i32(2)
                .wstr("http://127.0.0.1/p.zip")
                .wstr("")
                .recordEnd()
                .bytes();
        },
        [] { return ResourcesData::instance()->packages.size(); });
    replyfix::add(
        21005,
        [] {
            return WireWriter().i16(1).wstr("Vale").wstr("http://127.0.0.1/login?").i8(2).recordEnd().bytes();
        },
        [] { return ServiceData::instance()->servers.size(); });
    return true;
}();

const replyfix::Fixture& fixtureOf(int id) {
    static const replyfix::Fixture none{};
    auto it = replyfix::all().find(id);
    return it == replyfix::all().end() ? none : it->second;
}

void reset(const replyfix::Fixture& f) {
    if (f.reset) f.reset();
}

class Routing : public ::testing::Test {
protected:
    void SetUp() override { replyfix::installCatalogues(); }
    void TearDown() override { replyfix::clearCatalogues(); }
};

}  // namespace

TEST_F(Routing, TableHoldsEightySevenDistinctIdsAndAnswersNullForOthers) {
    std::set<int> ids;
    for (const auto& route : AppDatarecive::routes()) {
        ids.insert(route.id);
        EXPECT_NE(route.read, nullptr) << route.id;
        EXPECT_EQ(AppDatarecive::readerFor(route.id), route.read);
    }
    EXPECT_EQ(ids.size(), AppDatarecive::routes().size());
    EXPECT_EQ(ids.size(), 87u);
    EXPECT_EQ(AppDatarecive::readerFor(3650), nullptr);
    EXPECT_EQ(AppDatarecive::readerFor(0), nullptr);
    ByteArray body(4);
    body.write_int(5);
    EXPECT_FALSE(AppDatarecive::readReply(1755, &body));
    EXPECT_EQ(body.length(), 4);  // left unread for the screens
}

TEST_F(Routing, EveryRoutedIdHasAFixtureThatReadsToItsEnd) {
    for (const auto& route : AppDatarecive::routes()) {
        const replyfix::Fixture& f = fixtureOf(route.id);
        ASSERT_TRUE(f.body) << "no fixture for " << route.id;
        reset(f);
        EXPECT_EQ(replyfix::read(route.id, f.body()), 0) << route.id;
        EXPECT_EQ(replyfix::read(route.id, f.body() + "tail"), 4) << route.id;  // left-over bytes stay unread
    }
}

// The smallest body a reader takes: zeros, as many as it reads from a long
// run of them. It reads to its end and leaves the holder empty; a null body
// does too.
TEST_F(Routing, MinimalBodiesAndNullBodiesLeaveEmptyHolders) {
    for (const auto& route : AppDatarecive::routes()) {
        const replyfix::Fixture& f = fixtureOf(route.id);
        if (!f.body) continue;
        const std::string zeros(4096, '\0');
        reset(f);
        const int left = replyfix::read(route.id, zeros);
        ASSERT_GE(left, 0);
        const std::string minimal(zeros.size() - static_cast<size_t>(left), '\0');
        reset(f);
        EXPECT_EQ(replyfix::read(route.id, minimal), 0) << route.id;
        EXPECT_EQ(f.records(), 0u) << route.id;
        reset(f);
        route.read(nullptr);
        EXPECT_EQ(f.records(), 0u) << route.id;
    }
}

// Every cut of every fixture: no read outside the body (the sanitizers watch),
// and never more records than the whole body gives.
TEST_F(Routing, BodiesCutAtEveryLengthReadWithoutHarm) {
    for (const auto& route : AppDatarecive::routes()) {
        const replyfix::Fixture& f = fixtureOf(route.id);
        if (!f.body) continue;
        const std::string body = f.body();
        reset(f);
        replyfix::read(route.id, body);
        const size_t full = f.records();
        for (size_t n = 0; n < body.size(); ++n) {
            reset(f);
            const int left = replyfix::read(route.id, body.substr(0, n));
            EXPECT_TRUE(left >= 0 && static_cast<size_t>(left) <= n) << route.id << " cut at " << n;
            EXPECT_LE(f.records(), full) << route.id << " cut at " << n;
            if (n == 0) {
                EXPECT_EQ(f.records(), 0u) << route.id;
            }
        }
    }
}

// A garbled count never allocates or loops past what the body holds.
TEST_F(Routing, AbsurdCountsAreBoundedByTheBody) {
    for (const auto& route : AppDatarecive::routes()) {
        const replyfix::Fixture& f = fixtureOf(route.id);
        if (!f.body) continue;
        const std::string ones(64, '\xff');
        const std::string sevens(64, '\x7f');
        reset(f);
        EXPECT_GE(replyfix::read(route.id, ones), 0) << route.id;
        EXPECT_LE(f.records(), 64u) << route.id;
        reset(f);
        EXPECT_GE(replyfix::read(route.id, sevens), 0) << route.id;
        EXPECT_LE(f.records(), 64u) << route.id;
    }
}

// However a line shows them: the session id of 20005 and the refresh token of
// 20004 are hidden from the moment they arrive.
TEST_F(Routing, TheSessionIdAndTheRefreshTokenAreHiddenFromTheLog) {
    replyfix::read(20005, WireWriter().u8(1).wstr("S1dFromServer").u8(1).i32(2).wstr("").wstr("").i16(0).bytes());
    replyfix::read(20004, WireWriter().u8(1).wstr("rs").wstr("").wstr("R3fr3shT0ken").i16(0).i16(0).bytes());
    ASSERT_EQ(NetService::Instance()->getSessionID(), "S1dFromServer");
    ASSERT_EQ(RoleData::instance()->refreshToken, "R3fr3shT0ken");
    testing_support::LogCapture log;
    engine::logInfo("Sid: %s", "S1dFromServer");
    engine::logInfo("reply {\"sid\":\"%s\",\"refresh\":\"%s\"}", "S1dFromServer", "R3fr3shT0ken");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Sid: ***", "reply {\"sid\":\"***\",\"refresh\":\"***\"}"}));
}

TEST_F(Routing, RoleLoginHandsTheSessionToTheNetworkService) {
    replyfix::read(20005, fixtureOf(20005).body());
    NetService* net = NetService::Instance();
    EXPECT_EQ(net->getSessionString(), "Sid");
    EXPECT_EQ(net->getSessionID(), "sid7");
    EXPECT_EQ(net->getServerURL(), "http://127.0.0.1:1/game?");
    // A reply cut after the result byte keeps the service's values.
    replyfix::read(20005, std::string("\x01", 1));
    EXPECT_EQ(net->getSessionID(), "sid7");
    EXPECT_EQ(LoginData::instance()->loginResult, 1);
}
