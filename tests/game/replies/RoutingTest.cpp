// The routing table: every routed id has a fixture that reads to its end, a
// minimal body, and every cut of its fixture reads without harm.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "ReplyFixtures.h"
#include "game/data/AccountData.h"
#include "game/data/ActivitiesData.h"
#include "game/data/ArenaRankData.h"
#include "game/data/BattleReportData.h"
#include "game/data/CastraTo3500.h"
#include "game/data/ChatData.h"
#include "game/data/EliteForceData.h"
#include "game/data/FosterData.h"
#include "game/data/GotScienceData.h"
#include "game/data/HeroesMapData.h"
#include "game/data/InheritHeroData.h"
#include "game/data/InheritModelData.h"
#include "game/data/InheritPriceData.h"
#include "game/data/LoginData.h"
#include "game/data/PlayerLeaveData.h"
#include "game/data/RankData.h"
#include "game/data/ResourcesData.h"
#include "game/data/RoleData.h"
#include "game/data/ServiceData.h"
#include "game/data/TrainData.h"
#include "game/protocol/AppDatarecive.h"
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
                .i16(2)  // entries without a skip count
                .wstr("a1")
                .u8(0)
                .wstr("a2")
                .u8(0)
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

namespace {

// A count a holder keeps beside its list, and the list's length.
struct KeptCount {
    std::string what;
    int64_t count;
    size_t list;
    bool asReceived = false;  // the count as the server sent it, which may exceed the list
};

template <class Seq>
KeptCount kept(const char* what, int64_t count, const Seq& list) {
    return {what, count, list.size()};
}

using CountsOf = std::function<std::vector<KeptCount>()>;

// A holder with one list and its count.
template <class Holder, class Count, class Seq>
CountsOf one(const char* what, Count Holder::*count, Seq Holder::*list) {
    return [=] {
        const Holder* d = Holder::instance();
        return std::vector{kept(what, d->*count, d->*list)};
    };
}

// Every routed reader whose holder keeps a list's count.
const std::map<int, CountsOf>& keptCounts() {
    static const std::map<int, CountsOf> table = {
        {1028, one("trains", &TrainData::count, &TrainData::trains)},
        {1043, one("fosters", &FosterData::count, &FosterData::fosters)},
        {1200,
         [] {
             auto* m = InheritModelData::instance();
             auto* p = InheritPriceData::instance();
             auto* h = InheritHeroData::instance();
             return std::vector{kept("models", m->count, m->models), kept("prices", p->count, p->prices),
                                kept("heroes", h->count, h->heroes)};
         }},
        {1410,
         [] {
             std::vector<KeptCount> out;
             for (const HeroesMapInfo& m : HeroesMapData::instance()->maps)
                 out.push_back(kept("map items", m.itemCount, m.itemIds));
             return out;
         }},
        {1015, one("sciences", &GotScienceData::count, &GotScienceData::sciences)},
        {3500, one("castras", &CastraTo3500::count, &CastraTo3500::castras)},
        {3400,
         [] {
             auto* d = EliteForceData::instance();
             std::vector out{kept("floors", d->count, d->floors)};
             for (const EliteForceInfo& f : d->floors) {
                 out.push_back(kept("floor stages", f.stageCount, f.stages));
                 out.push_back(kept("floor gifts", f.giftCount, f.gifts));
             }
             return out;
         }},
        {1020, one("activities", &ActivitiesData::count, &ActivitiesData::activities)},
        {2007, one("messages", &PlayerLeaveData::count, &PlayerLeaveData::messages)},
        {2010,
         [] {
             auto* d = ChatData::instance();
             return std::vector{kept("chats", d->count, d->chats), kept("chat total", d->total, d->chats)};
         }},
        {2012, one("reports", &BattleReportData::count, &BattleReportData::reports)},
        {6005, one("rows", &RankData::count, &RankData::rows)},
        {6003, one("ranks", &ArenaRankData::count, &ArenaRankData::ranks)},
        {21005,
         [] {
             auto* d = ServiceData::instance();
             KeptCount k = kept("servers", d->count, d->servers);
             k.asReceived = true;
             return std::vector{k};
         }},
    };
    return table;
}

// The routed readers whose holders keep no count of a list.
const std::set<int> kNoKeptCount = {
    1001, 20004, 20005, 20006, 20007, 21001, 1005, 1006, 1071, 1008, 1010, 1012, 1045, 1047, 1202,
    1710, 3516,  1026,  1814,  1700,  1702,  1704, 1706, 1230, 1232, 1405, 3002, 3004, 3009, 3010,
    3041, 3052,  3401,  3523,  3524,  3000,  3001, 3007, 3404, 3517, 1769, 3520, 3521, 3530, 3051,
    3053, 3510,  3511,  3513,  3514,  3600,  3605, 3606, 1402, 1766, 1768, 1057, 2001, 2004, 2019,
    1018, 1087,  1102,  1106,  1500,  1505,  1509, 1629, 1760, 1775, 3701, 5005, 5008,
};

}  // namespace

// A screen walks a holder's list; a count kept beside it is the number of
// records read, so never more, whatever the body holds (every cut of the
// fixture, garbled counts). Only a count the holder keeps as received may
// exceed its list.
TEST_F(Routing, KeptCountsNeverExceedTheirLists) {
    for (const auto& route : AppDatarecive::routes()) {
        const auto counts = keptCounts().find(route.id);
        const bool hasCounts = counts != keptCounts().end();
        ASSERT_NE(hasCounts, kNoKeptCount.count(route.id) == 1)
            << route.id << " must be in exactly one table";
        if (!hasCounts) continue;
        const replyfix::Fixture& f = fixtureOf(route.id);
        ASSERT_TRUE(f.body) << route.id;
        const std::string whole = f.body();
        std::vector<std::string> bodies = {std::string(64, '\xff'), std::string(64, '\x7f')};
        for (size_t n = 0; n <= whole.size(); ++n) bodies.push_back(whole.substr(0, n));
        for (const std::string& body : bodies) {
            reset(f);
            replyfix::read(route.id, body);
            for (const KeptCount& k : counts->second()) {
                if (k.asReceived) continue;
                EXPECT_EQ(k.count, static_cast<int64_t>(k.list))
                    << route.id << " " << k.what << " after " << body.size() << " bytes";
            }
        }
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
