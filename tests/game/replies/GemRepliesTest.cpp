// Gem and martial-art manual replies.
#include <gtest/gtest.h>

#include "ReplyFixtures.h"
#include "engine/base/Clock.h"
#include "game/data/ColorData.h"
#include "game/data/GemMountedData.h"
#include "game/data/GemPotData.h"
#include "game/data/GemStoreData.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SkillData.h"
#include "game/data/SkillPlunderData.h"
#include "game/data/SkillSynData.h"
#include "game/data/SkillUpgradeData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// In seconds, like the readyAt values checked below; the fake clock is started with this number
// times 1000000.
constexpr int64_t kNow = 1700000000;

// Body for 1230. The first shop id has bits set above the low 16, and 0x10005 reduces to 5, the
// key of the only gem in the fixture. Shop id 6 has no gem.
std::string storedGems() {
    WireWriter w;
    w.wstr("gems").i16(2).i32(0x10005).i32(3).recordEnd().i32(6).i32(1).recordEnd(1, kFiller);
    return w.bytes();
}

// Body for 1232 with one gem for each list byte. The gems are numbered from 1 in wire order, so
// the test can see which went where: for {1, 0, 2}, gem 1 goes to mountedA and gems 2 and 3 to
// mountedB.
std::string mounted(std::initializer_list<int8_t> lists) {
    WireWriter w;
    w.wstr("piece").i16(static_cast<int16_t>(lists.size()));
    int32_t n = 1;
    for (int8_t list : lists) w.i32(n++).i32(10).i8(list).recordEnd();
    return w.bytes();
}

// Body for 5005: a list of gems, then a list of exchanges. One exchange uses item 2, which the
// catalogue knows, and the other uses 404, which it does not.
std::string store() {
    WireWriter w;
    w.i16(1).i32(0x20005).i32(7).i32(8).recordEnd();
    w.i16(2).i32(2).i32(9).recordEnd().i32(404).i32(10).recordEnd(2, kFiller);
    return w.bytes();
}

std::string manuals() {
    WireWriter w;
    w.i16(1).wstr("Blade").i32(1).i32(1001).i16(3).i8(4).recordEnd();
    return w.bytes();
}

std::string upgrades() {
    WireWriter w;
    w.wstr("up").i32(1).i16(2).i16(3).i16(2);
    w.wstr("s-1").i32(4).i32(5).i16(6).i32(7).recordEnd();
    w.wstr("s-2").i32(8).i32(9).i16(10).i32(11).recordEnd(1, kFiller);
    return w.bytes();
}

// Describes one synthesis of a 1704 body. have holds the owned amount for each fragment, so an
// empty vector means a synthesis without fragments.
struct Synthesis {
    int32_t id;
    int32_t seconds;
    std::vector<int32_t> have;
};

// Body for 1704. Fragment records are nested in the synthesis record, which itself ends with
// filler, so a reader must close both levels correctly to reach the goods list at the end.
std::string syntheses(const std::vector<Synthesis>& list) {
    WireWriter w;
    w.i16(static_cast<int16_t>(list.size()));
    for (const Synthesis& s : list) {
        w.i32(s.id).i32(2).i16(3).i32(s.seconds).i16(static_cast<int16_t>(s.have.size()));
        for (int32_t have : s.have) w.wstr("frag").i32(1).i32(have).recordEnd();
        w.recordEnd(1, kFiller);
    }
    w.i16(1).i32(101).i32(2).recordEnd();
    return w.bytes();
}

std::string synthesisFixture() {
    return syntheses({{1, 0, {1, 0}}, {2, 30, {2}}, {3, 0, {}}});
}

// Body for 1706. The item ids form a counted list inside the target record, with an int16 and a
// byte after it; the two int32 values at the end belong to the holder.
std::string plunder() {
    WireWriter w;
    w.i16(1)
        .i32(501)
        .wstr("Aren")
        .i32(2)
        .i16(2)
        .i32(11)
        .recordEnd()
        .i32(12)
        .recordEnd(1, kFiller)
        .i16(-4)
        .i8(5)
        .recordEnd();
    w.i32(6).i32(7);
    return w.bytes();
}

// Registers the replies during static initialisation. Where a reply fills two lists the counter
// adds both, so for 1232 the total does not depend on how the gems are split.
const bool registered = [] {
    replyfix::add(1230, storedGems, [] { return GemPotData::instance()->gems.size(); });
    replyfix::add(
        1232,
        [] {
            return mounted({1, 0, 2});
        },
        [] {
            return GemMountedData::instance()->mountedA.size() + GemMountedData::instance()->mountedB.size();
        });
    replyfix::add(5005, store, [] {
        return GemStoreData::instance()->gems.size() + GemStoreData::instance()->exchanges.size();
    });
    replyfix::add(1700, manuals, [] { return SkillData::instance()->skills.size(); });
    replyfix::add(1702, upgrades, [] { return SkillUpgradeData::instance()->upgrades.size(); });
    replyfix::add(1704, synthesisFixture, [] {
        return SkillSynData::instance()->syntheses.size() + SkillSynData::instance()->goods.size();
    });
    replyfix::add(1706, plunder, [] { return SkillPlunderData::instance()->targets.size(); });
    return true;
}();

class GemReplies : public ::testing::Test {
protected:
    // Puts a single gem with shop id 5 in the gem table, so a lookup can both succeed and fail.
    // The gem table is set up here and is therefore freed in TearDown as well.
    void SetUp() override {
        replyfix::installCatalogues();
        RmsGemInfo ruby;
        ruby.shopId = 5;
        ruby.name = "Ruby";
        RmsGemData::forceInstance()->gems.push_back(ruby);
    }
    void TearDown() override {
        RmsGemData::freeInstance();
        replyfix::clearCatalogues();
    }
};

}  // namespace

// A shop id of 0x10005 is looked up with gem table key 5.
TEST_F(GemReplies, StoredGemsLookTheirGemUpByTheLow16Bits) {
    ASSERT_EQ(replyfix::read(1230, storedGems()), 0);
    const GemPotData* d = GemPotData::instance();
    EXPECT_EQ(d->text1, "gems");
    ASSERT_EQ(d->gems.size(), 2u);
    EXPECT_EQ(d->gems[0].shopId, 0x10005);
    EXPECT_EQ(d->gems[0].count, 3);
    ASSERT_NE(d->gems[0].gem(), nullptr);
    EXPECT_EQ(d->gems[0].gem()->name, "Ruby");
    EXPECT_EQ(d->gems[1].gem(), nullptr);
    // gem() must search the current table on each call. The new table is empty, so the record that
    // found Ruby a moment ago now gets null; a pointer kept since the read would be left dangling.
    RmsGemData::forceInstance();  // the gem table parsed again
    EXPECT_EQ(d->gems[0].gem(), nullptr);
}

TEST_F(GemReplies, MountedGemsGoToTheirList) {
    ASSERT_EQ(replyfix::read(1232, mounted({1, 0, 2})), 0);
    const GemMountedData* d = GemMountedData::instance();
    EXPECT_EQ(d->text1, "piece");
    ASSERT_EQ(d->mountedA.size(), 1u);
    EXPECT_EQ(d->mountedA[0].int1, 1);
    EXPECT_EQ(d->mountedA[0].int2, 10);
    ASSERT_EQ(d->mountedB.size(), 2u);
    EXPECT_EQ(d->mountedB[0].int1, 2);
    EXPECT_EQ(d->mountedB[1].int1, 3);
}

TEST_F(GemReplies, GemStoreWithExchanges) {
    ASSERT_EQ(replyfix::read(5005, store()), 0);
    const GemStoreData* d = GemStoreData::instance();
    ASSERT_EQ(d->gems.size(), 1u);
    EXPECT_EQ(d->gems[0].int1, 7);
    EXPECT_EQ(d->gems[0].int2, 8);
    // 0x20005 also reduces to key 5, so store gems follow the same low 16 bit rule as stored gems.
    ASSERT_NE(d->gems[0].gem(), nullptr);
    ASSERT_EQ(d->exchanges.size(), 2u);
    const GemStoreExchangeInfo* known = d->getExchangeInfoByShopId(2);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->int1, 9);
    ASSERT_NE(known->item(), nullptr);
    ASSERT_NE(known->colorInfo(), nullptr);
    EXPECT_EQ(known->colorInfo()->rgb, 0x050505);  // item 2 has quality 5
    // An exchange whose item is not in the catalogue is still kept and found, only its item and
    // colour are null. That differs from shop id 3, which was not sent and has no record at all.
    const GemStoreExchangeInfo* missing = d->getExchangeInfoByShopId(404);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->item(), nullptr);
    EXPECT_EQ(missing->colorInfo(), nullptr);
    EXPECT_EQ(d->getExchangeInfoByShopId(3), nullptr);
}

TEST_F(GemReplies, ManualsAndUpgrades) {
    ASSERT_EQ(replyfix::read(1700, manuals()), 0);
    const SkillInfo& s = SkillData::instance()->skills.at(0);
    EXPECT_EQ(s.name, "Blade");
    EXPECT_EQ(s.int1, 1);
    EXPECT_EQ(s.methodId, 1001);
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.byte4, 4);
    // The 1700 record ends after the level and one byte, so slot and byte1 must stay at their
    // defaults.
    EXPECT_EQ(s.slot, 0);
    EXPECT_EQ(s.byte1, 0);

    ASSERT_EQ(replyfix::read(1702, upgrades()), 0);
    const SkillUpgradeData* u = SkillUpgradeData::instance();
    EXPECT_EQ(u->text1, "up");
    EXPECT_EQ(u->int1, 1);
    EXPECT_EQ(u->short2, 3);
    const SkillUpgradeInfo* second = u->getSkillInfoByStorageId("s-2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->int1, 8);
    EXPECT_EQ(second->short1, 10);
    EXPECT_EQ(second->int3, 11);
    EXPECT_EQ(u->getSkillInfoByStorageId("s-3"), nullptr);
}

// Complete syntheses come first, each group in reply order; a synthesis
// without fragments is complete; a time above 0 becomes a device moment.
TEST_F(GemReplies, SynthesesOrderAndReadyTimes) {
    // A fixed clock makes the ready times exact. It is in use only for the scope of this test,
    // through ScopedClock.
    engine::FakeClock clock(kNow * 1000000);
    engine::ScopedClock use(&clock);
    struct Case {
        std::vector<Synthesis> wire;
        std::vector<int32_t> order;
    };
    // In the second case, 1 and 3 each have a fragment with an amount of 0, even though 3 also
    // owns five of another. So 2 and 4 come first, then 1 and 3, with reply order kept in both
    // groups.
    const Case cases[] = {
        {{{1, 0, {1, 0}}, {2, 0, {3}}, {3, 0, {1, 1}}}, {2, 3, 1}},  // A missing a fragment, B and C complete
        {{{1, 0, {0}}, {2, 0, {}}, {3, 0, {0, 5}}, {4, 0, {1}}}, {2, 4, 1, 3}},
        {{{1, 0, {1}}, {2, 0, {2}}}, {1, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(replyfix::read(1704, syntheses(c.wire)), 0);
        std::vector<int32_t> order;
        for (const SkillSynInfo& s : SkillSynData::instance()->syntheses) order.push_back(s.int1);
        EXPECT_EQ(order, c.order);
    }
    // All three are complete, so sorting leaves them in place and the indexes below match the
    // wire. The times cover zero, positive and negative: 0 and -4 are stored as they are, and only
    // 30 is added to the current time.
    ASSERT_EQ(replyfix::read(1704, syntheses({{1, 0, {1}}, {2, 30, {1}}, {3, -4, {1}}})), 0);
    const SkillSynData* d = SkillSynData::instance();
    EXPECT_EQ(d->syntheses[0].readyAt, 0);
    EXPECT_EQ(d->syntheses[1].readyAt, kNow + 30);
    EXPECT_EQ(d->syntheses[2].readyAt, -4);
    EXPECT_EQ(d->syntheses[1].int2, 2);
    EXPECT_EQ(d->syntheses[1].short1, 3);
    EXPECT_EQ(d->syntheses[1].fragments.at(0).name, "frag");
    EXPECT_EQ(d->syntheses[1].fragments.at(0).int1, 1);
    EXPECT_EQ(d->getInfoPointerByIndex(2), &d->syntheses[2]);
    // With three syntheses, index 3 is one past the end and must give null.
    EXPECT_EQ(d->getInfoPointerByIndex(3), nullptr);
    ASSERT_EQ(d->goods.size(), 1u);
    EXPECT_EQ(d->goods[0].id, 101);
    EXPECT_EQ(d->goods[0].count, 2);
    EXPECT_TRUE(d->text1.empty());
}

TEST_F(GemReplies, PlunderTargets) {
    ASSERT_EQ(replyfix::read(1706, plunder()), 0);
    const SkillPlunderData* d = SkillPlunderData::instance();
    ASSERT_EQ(d->targets.size(), 1u);
    EXPECT_EQ(d->targets[0].userId, 501);
    EXPECT_EQ(d->targets[0].name, "Aren");
    EXPECT_EQ(d->targets[0].int1, 2);
    // The second id follows the first directly, and the filler after 12 must not be read as
    // another id or shift the byte that comes later.
    EXPECT_EQ(d->targets[0].itemIds, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(d->targets[0].byte1, 5);
    EXPECT_EQ(d->int1, 6);
    EXPECT_EQ(d->int2, 7);
}
