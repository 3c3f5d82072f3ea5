// Player summary, city, hero list and storage replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "ReplyFixtures.h"
#include "game/data/BuildData.h"
#include "game/data/GeneralListData.h"
#include "game/data/HiddenScreenData.h"
#include "game/data/MainCityData.h"
#include "game/data/PlayerData.h"
#include "game/data/PotData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// Builds a complete 1005 body in wire order. Only the guide id is a parameter, because the overlay
// test varies it; the other values are fixed so that tests can compare them with literals.
std::string summary(int16_t guideId = 1150) {
    WireWriter w;
    w.wstr("Aren").i32(100001).i16(12).i32(500).i16(40).i16(60).i32(7000).i32(88000).i16(3).i16(-2);
    w.wstr("t1").u8(200).i32(1).i32(4321).u8(9).i16(guideId).i16(92).i32(150).i32(900).i32(4).i32(10);
    // A count of 2, then two tip records. The first is closed with extra filler, so id 99 is found
    // only if the reader goes to the end of the record and not just past the field it knows.
    w.i16(2).i16(47).recordEnd(3, kFiller).i16(99).recordEnd();
    w.i32(321).i16(1150).i16(14);
    return w.bytes();
}

// Body for 1006, which fills two holders: a counted list of buildings, then a counted list of
// hidden module ids. The records end in different ways (filler, nothing extra, a negative
// argument) and the test still expects two entries in each list.
std::string city() {
    WireWriter w;
    w.i16(2);
    w.i16(5).i16(3).i32(11).i32(12).recordEnd(2, kFiller);
    w.i16(6).i16(1).i32(21).i32(22).recordEnd();
    w.i16(2).u8(90).recordEnd().u8(7).recordEnd(-3);
    return w.bytes();
}

// Body for 1057. The nested description list sits before the last two int32 values, so those two
// come out right only when both list records, one of them padded, are passed over correctly.
std::string profile() {
    WireWriter w;
    w.wstr("P-77").i32(-5).i16(33).i32(44).wstr("Bryn").i32(2).wstr("x").i16(6);
    w.i16(2).i16(10).recordEnd(1, kFiller).i16(11).recordEnd();
    w.i32(120).i32(1);
    return w.bytes();
}

// 1026 hero: id, then the fields in wire order with values derived from seed.
void hero1026(WireWriter& w, int32_t id, int seed) {
    // Only these three numbers depend on the seed: seed 300 gives 300, 301 and 302. The first is
    // read back as short1, which lets a test recognise a hero after sorting even when ids repeat.
    w.i32(id).i16(static_cast<int16_t>(seed)).i32(seed + 1).i32(seed + 2);
    w.i16(3).i16(4).i16(5).i16(6).u8(7).i32(8).u8(9).u8(10).i16(11).i16(12).i16(13);
    w.wstr("hero" + std::to_string(id)).wstr("h" + std::to_string(id)).recordEnd(2, kFiller);
}

// Body for 1026: a byte and an int16 count before the heroes, then the same before the souls. Both
// lists are deliberately out of quality order, so keeping the reply order would fail the test.
std::string heroList1026() {
    WireWriter w;
    w.u8(1).i16(4);
    hero1026(w, 100002, 100);  // quality 3
    hero1026(w, 555, 200);     // not in the catalogue: quality 0
    hero1026(w, 100001, 300);  // quality 5
    hero1026(w, 100003, 400);  // quality 4
    w.u8(2).i16(3);
    w.wstr("soul1").i32(1).i32(3).recordEnd();            // quality 2
    w.wstr("soul2").i32(2).i32(4).recordEnd(1, kFiller);  // quality 5
    w.wstr("soul9").i32(99).i32(5).recordEnd();           // missing: quality 0
    return w.bytes();
}

// Writes one hero in the 1814 layout, which differs from hero1026: the names follow the id
// directly, and the battle flag and further numbers are sent. Apart from the id, the names made
// from it and the flag, every hero gets the same values.
void hero1814(WireWriter& w, int32_t id, uint8_t inBattle) {
    w.i32(id).wstr("n" + std::to_string(id)).wstr("h").u8(inBattle).i32(5).i32(6).i16(1).u8(2).u8(3);
    w.i16(16).i16(17).i16(18).i32(101).i32(102).i32(103).i32(104).i16(33).i16(34).i16(35).i32(22).i32(44);
    w.recordEnd();
}

// Body for 1814: heroes in the order of ids, then one soul. Unlike 1026 there is no byte before
// either count, and the soul record carries a third int32.
std::string heroList1814(const std::vector<int32_t>& ids) {
    WireWriter w;
    w.i16(static_cast<int16_t>(ids.size()));
    // The battle flag alternates with the wire position, 0 for the first hero and 1 for the
    // second, so a list of six has three heroes in battle.
    for (size_t i = 0; i < ids.size(); ++i) hero1814(w, ids[i], static_cast<uint8_t>(i % 2));
    w.i16(1).wstr("soul").i32(2).i32(3).i32(4).recordEnd(2, kFiller);
    return w.bytes();
}

// Writes one equipment record for 1010. The item id is what links it to the catalogue and so
// decides its place in the sorted list; the storage id identifies the record in the assertions.
void equip(WireWriter& w, const std::string& storageId, int32_t itemId) {
    w.wstr(storageId).i32(itemId).i32(1).i16(2).wstr("a").wstr("b").i8(-3).i32(4).i32(5).i32(6).recordEnd();
}

// Writes one item record for 1010. The group is sent in the record itself and is the first sort
// key, while the quality that orders items within a group comes from the catalogue.
void item(WireWriter& w, const std::string& storageId, int32_t itemId, int16_t group) {
    w.wstr(storageId).i32(itemId).i32(9).i16(8).i16(group).recordEnd();
}

// Body for 1010. Equipment is announced with an int16 count and items with an int32 count; mixing
// up the two widths would shift everything read afterwards, including the closing 77.
std::string storage() {
    WireWriter w;
    w.i16(7).i32(70);
    w.i16(5);
    equip(w, "p1", 20);
    equip(w, "s1", 10);
    equip(w, "p2", 22);
    equip(w, "s2", 11);
    equip(w, "p3", 21);
    w.i32(70000).i16(-4);
    w.i32(3);
    item(w, "i1", 1, 2);
    item(w, "i2", 30, 1);
    item(w, "i3", 2, 2);
    w.i16(77);
    return w.bytes();
}

// The lambda is called on the spot, so the replies are registered during static initialisation;
// the bool exists only to hold its result. Each entry pairs a reply id with a builder for a sample
// body and a function that counts the list entries the holders keep after reading.
const bool registered = [] {
    // summary takes a default argument, which is lost when a function is passed as a value, so it
    // needs a lambda around it; city, which has no parameters, can be passed directly.
    replyfix::add(
        1005, [] { return summary(); }, [] { return MainCityData::instance()->tipModuleIds.size(); });
    replyfix::add(1006, city, [] {
        return BuildData::instance()->builds.size() + HiddenScreenData::instance()->screens.size();
    });
    // This sample body is empty and the entry count is 0: no holder is inspected for 1008.
    replyfix::add(
        1008, [] { return std::string(); }, [] { return size_t{0}; });
    replyfix::add(
        1071, [] { return WireWriter().i16(1200).wstr("ok").bytes(); }, [] { return size_t{0}; });
    replyfix::add(1057, profile, [] { return PlayerData::instance()->descs.size(); });
    // Replies 1026 and 1814 both fill GeneralListData, so they share one counter over heroes and
    // souls.
    auto heroes = [] {
        return GeneralListData::instance()->heroes.size() + GeneralListData::instance()->souls.size();
    };
    replyfix::add(1026, heroList1026, heroes);
    replyfix::add(
        1814,
        [] {
            return heroList1814({100002, 100001, 7});
        },
        heroes);
    replyfix::add(1010, storage,
                  [] { return PotData::instance()->equips.size() + PotData::instance()->items.size(); });
    return true;
}();

// Guide overlay for the tests. It reports the state a case asks for through curIsEnd and records
// what the reply code hands over, so a test can check both the id and the number of resets.
class FakeGuide : public GuideHandOff {
public:
    bool curIsEnd = true;
    // Starts at -1, a value no case sends as an id, so an unchanged field means that nothing was
    // handed over.
    int16_t guideId = -1;
    int resets = 0;
    bool getCurIsEnd() const override { return curIsEnd; }
    bool getGuideIsEnd() const override { return guideId <= 0; }
    void setNoveiceGuideId(int16_t id) override { guideId = id; }
    void resetSmallStep() override { ++resets; }
};

// setGuide is given a function that returns the guide, and a plain function cannot capture a local
// object. The running test therefore publishes the address of its fake here before it reads a
// reply.
FakeGuide* gFakeGuide = nullptr;
GuideHandOff* fakeGuide() {
    return gFakeGuide;
}

// Installs the catalogues before each test, since sorting, colours and item lookups depend on
// them, and takes down the shared state afterwards so that no test sees what another left behind.
class CityReplies : public ::testing::Test {
protected:
    void SetUp() override { replyfix::installCatalogues(); }
    void TearDown() override {
        // The fakes live inside a test's loop body and are gone by now, so the hook that leads to
        // them must be removed before another reply is read.
        AppDatarecive::setGuide(nullptr);
        replyfix::clearCatalogues();
        // The lord's id is kept in this singleton. Left in place, the 999 set by one test would
        // still pull hero 999 to the front of a later 1814 list.
        MainCityData::freeInstance();
    }
};

}  // namespace

// Compares the holder with the literals in summary(). Values such as 200 for byte1 and -2 for
// short1 also pin the signedness: 200 does not fit a signed byte, and -2 would be lost in an
// unsigned int16.
TEST_F(CityReplies, SummaryFillsEveryMember) {
    ASSERT_EQ(replyfix::read(1005, summary()), 0);
    const MainCityData* d = MainCityData::instance();
    EXPECT_EQ(d->nickname, "Aren");
    EXPECT_EQ(d->headId, 100001);
    EXPECT_EQ(d->level, 12);
    EXPECT_EQ(d->premium, 500);
    EXPECT_EQ(d->stamina, 40);
    EXPECT_EQ(d->staminaMax, 60);
    EXPECT_EQ(d->resource, 7000);
    EXPECT_EQ(d->coins, 88000);
    EXPECT_EQ(d->vipLevel, 3);
    EXPECT_EQ(d->short1, -2);
    EXPECT_EQ(d->text1, "t1");
    EXPECT_EQ(d->byte1, 200);
    EXPECT_EQ(d->chatFlags, 1);
    EXPECT_EQ(d->fightStrength, 4321);
    EXPECT_EQ(d->unlockModuleId, 92);
    EXPECT_EQ(d->exp, 150);
    EXPECT_EQ(d->expNext, 900);
    EXPECT_EQ(d->challengePoints, 4);
    EXPECT_EQ(d->challengePointsMax, 10);
    ASSERT_EQ(d->tipModuleIds.size(), 2u);
    EXPECT_EQ(d->tipModuleIds[0].moduleId, 47);
    EXPECT_EQ(d->tipModuleIds[1].moduleId, 99);
    EXPECT_EQ(d->spiritValue, 321);
    EXPECT_EQ(d->pendingGuideId, 1150);
    EXPECT_EQ(d->fingerModuleId, 14);
}

// The second body holds nothing but a name. Head id 100001 and the two tips from the first reply
// must be gone, so a reader that only overwrote the fields it received would fail here.
TEST_F(CityReplies, SummaryReplacesThePreviousOneAndACutBodyLeavesZeros) {
    replyfix::read(1005, summary());
    WireWriter cut;
    cut.wstr("Second");
    replyfix::read(1005, cut.bytes());
    // Fetched after the second read, so the test does not depend on whether a reply reuses the
    // instance or puts a new one in its place.
    const MainCityData* d = MainCityData::instance();
    EXPECT_EQ(d->nickname, "Second");
    EXPECT_EQ(d->headId, 0);
    EXPECT_EQ(d->fingerModuleId, 0);
    EXPECT_TRUE(d->tipModuleIds.empty());
}

// The guide id goes to the overlay only between its steps; 1071 also resets
// the small step.
TEST_F(CityReplies, GuideIdReachesTheOverlayOnlyBetweenSteps) {
    struct Case {
        int replyId;
        std::string body;
        bool curIsEnd;
        int16_t expectedGuide;
        int expectedResets;
    };
    // The terms are the field sizes in bytes. Strings have a two-byte length and two bytes per
    // character, so "Aren" takes 2 + 8 and "t1" takes 6. The fields before the guide id add up to
    // 52, and the final 1 keeps just its first byte. Half an id must not reach the overlay.
    const std::string summaryCutBeforeGuide =
        summary().substr(0, 2 + 8 + 4 + 2 + 4 + 2 + 2 + 4 + 4 + 2 + 2 + 6 + 1 + 4 + 4 + 1 + 1);
    // Columns are reply, body, whether the overlay is between steps, expected id and expected
    // resets. With curIsEnd false neither the id nor the reset gets through, and an empty 1071
    // body must not trigger a reset either.
    const Case cases[] = {
        {1005, summary(1150), true, 1150, 0},
        {1005, summary(1150), false, -1, 0},
        {1005, summaryCutBeforeGuide, true, -1, 0},
        {1071, WireWriter().i16(1200).wstr("dropped").bytes(), true, 1200, 1},
        {1071, WireWriter().i16(1200).wstr("dropped").bytes(), false, -1, 0},
        {1071, std::string(), true, -1, 0},
    };
    for (const Case& c : cases) {
        // A new fake for each case puts the id back to -1 and the resets to 0, so no case can pass
        // on what an earlier one left.
        FakeGuide guide;
        guide.curIsEnd = c.curIsEnd;
        gFakeGuide = &guide;
        AppDatarecive::setGuide(fakeGuide);
        replyfix::read(c.replyId, c.body);
        EXPECT_EQ(guide.guideId, c.expectedGuide) << c.replyId << " " << c.curIsEnd << " " << c.body.size();
        EXPECT_EQ(guide.resets, c.expectedResets) << c.replyId;
    }
    // Between steps, the summary's other members still refresh.
    EXPECT_EQ(MainCityData::instance()->nickname, "Aren");
}

// One reply fills BuildData and HiddenScreenData. Hidden modules keep the reply order, 90 before
// 7, so this list is not sorted by id.
TEST_F(CityReplies, BuildingsAndHiddenModules) {
    ASSERT_EQ(replyfix::read(1006, city()), 0);
    const auto& builds = BuildData::instance()->builds;
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(builds[0].buildListId, 5);
    EXPECT_EQ(builds[0].level, 3);
    EXPECT_EQ(builds[0].int1, 11);
    EXPECT_EQ(builds[0].int2, 12);
    EXPECT_EQ(builds[1].buildListId, 6);
    EXPECT_EQ(builds[1].int2, 22);
    const auto& hidden = HiddenScreenData::instance()->screens;
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0].moduleId, 90);
    EXPECT_EQ(hidden[1].moduleId, 7);
}

// The member numbers do not follow the wire: the first int32, -5, belongs to int2 and the later 44
// to int1. Reordering the reads to match the names would break this.
TEST_F(CityReplies, ProfileIsReadInWireOrder) {
    ASSERT_EQ(replyfix::read(1057, profile()), 0);
    const PlayerData* d = PlayerData::instance();
    EXPECT_EQ(d->passId, "P-77");
    EXPECT_EQ(d->int2, -5);
    EXPECT_EQ(d->level, 33);
    EXPECT_EQ(d->int1, 44);
    EXPECT_EQ(d->roleName, "Bryn");
    EXPECT_EQ(d->soldierId, 2);
    EXPECT_EQ(d->text1, "x");
    EXPECT_EQ(d->short1, 6);
    ASSERT_EQ(d->descs.size(), 2u);
    EXPECT_EQ(d->descs[1].value, 11);
    EXPECT_EQ(d->cooldown, 120);
    EXPECT_EQ(d->relation, 1);
}

TEST_F(CityReplies, RecruitingHouseHeroListSortsHeroesAndSoulsByQuality) {
    ASSERT_EQ(replyfix::read(1026, heroList1026()), 0);
    const GeneralListData* d = GeneralListData::instance();
    EXPECT_EQ(d->byte1, 1);
    EXPECT_EQ(d->byte2, 2);
    std::vector<int32_t> order;
    for (const auto& h : d->heroes) order.push_back(h->generalId);
    // Sorted by falling quality 5, 4, 3, 0. Hero 555 has no catalogue entry, counts as quality 0
    // and therefore comes last instead of being dropped.
    EXPECT_EQ(order, (std::vector<int32_t>{100001, 100003, 100002, 555}));
    // Hero 100001 was third on the wire with seed 300, so these values also show that a record
    // moves as a whole when the list is sorted.
    const GeneralListInfo& h = *d->heroes[0];
    EXPECT_EQ(h.short1, 300);
    EXPECT_EQ(h.int1, 301);
    EXPECT_EQ(h.int2, 302);
    EXPECT_EQ(h.short2, 3);
    EXPECT_EQ(h.short5, 6);
    EXPECT_EQ(h.byte1, 7);
    EXPECT_EQ(h.int3, 8);
    EXPECT_EQ(h.byte2, 9);
    EXPECT_EQ(h.byte3, 10);
    EXPECT_EQ(h.short6, 11);
    EXPECT_EQ(h.headMark, 12);
    EXPECT_EQ(h.short7, 13);
    EXPECT_EQ(h.name, "hero100001");
    EXPECT_EQ(h.headImage, "h100001");
    // The 1026 layout sends neither of these two members, so they must keep their zero defaults.
    EXPECT_EQ(h.inBattle, 0);
    EXPECT_EQ(h.int7, 0);
    ASSERT_EQ(d->souls.size(), 3u);
    EXPECT_EQ(d->souls[0]->name, "soul2");
    EXPECT_EQ(d->souls[1]->name, "soul1");
    EXPECT_EQ(d->souls[2]->name, "soul9");
    EXPECT_EQ(d->souls[0]->count, 4);
    EXPECT_EQ(d->souls[0]->int1, 0);
}

// The list is first sorted by falling quality, then the hero whose id equals the summary's headId
// moves to the front while the others keep their order. In the first case the sort gives 100001,
// 100003, 100002, 7, 888, and 888 then moves from index 4 to 0.
TEST_F(CityReplies, BreakThroughHeroListPutsTheLordFirst) {
    // Catalogue qualities: 100001 -> 5, 100003 -> 4, 100002 -> 3, 7 -> 2, others 0.
    struct Case {
        const char* what;
        int32_t lord;
        std::vector<int32_t> wire;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"lord at sorted position 4",
         888,
         {100002, 888, 100001, 7, 100003},
         {888, 100001, 100003, 100002, 7}},
        {"lord already first", 100001, {100002, 100001, 7}, {100001, 100002, 7}},
        {"no lord in the list", 424242, {7, 100003, 100001}, {100001, 100003, 7}},
    };
    for (const Case& c : cases) {
        // The lord's id has to be in place before the read, because the order is settled while the
        // reply is being handled.
        MainCityData::forceInstance()->headId = c.lord;
        ASSERT_EQ(replyfix::read(1814, heroList1814(c.wire)), 0) << c.what;
        std::vector<int32_t> order;
        for (const auto& h : GeneralListData::instance()->heroes) order.push_back(h->generalId);
        EXPECT_EQ(order, c.expected) << c.what;
        EXPECT_EQ(MainCityData::instance()->headId, c.lord);
    }
    // Lord at sorted position 5: it moves to 0 and positions 0 to 4 shift down by one.
    MainCityData::forceInstance()->headId = 999;
    // Hero 100001 appears twice and both records must survive. Sorting gives 100001, 100001,
    // 100003, 100002, 7, 999 before the lord is moved.
    replyfix::read(1814, heroList1814({100003, 7, 100001, 100002, 999, 100001}));
    std::vector<int32_t> order;
    for (const auto& h : GeneralListData::instance()->heroes) order.push_back(h->generalId);
    EXPECT_EQ(order, (std::vector<int32_t>{999, 100001, 100001, 100003, 100002, 7}));

    const GeneralListData* d = GeneralListData::instance();
    EXPECT_EQ(d->byte1, 0);
    EXPECT_EQ(d->byte2, 0);
    const GeneralListInfo& h = *d->heroes[0];
    EXPECT_EQ(h.name, "n999");
    EXPECT_EQ(h.int5, 5);
    EXPECT_EQ(h.int6, 6);
    EXPECT_EQ(h.short1, 1);
    EXPECT_EQ(h.advanceType, 2);
    EXPECT_EQ(h.advanceLevel, 3);
    EXPECT_EQ(h.short6, 16);
    EXPECT_EQ(h.headMark, 17);
    EXPECT_EQ(h.short7, 18);
    EXPECT_EQ(h.internalWork, 101);
    EXPECT_EQ(h.externalWork, 102);
    EXPECT_EQ(h.methodValue, 103);
    EXPECT_EQ(h.int7, 104);
    EXPECT_EQ(h.short3, 33);
    EXPECT_EQ(h.short5, 35);
    EXPECT_EQ(h.int2, 22);
    EXPECT_EQ(h.int4, 44);
    EXPECT_EQ(h.int1, 0);
    EXPECT_EQ(h.int3, 0);
    ASSERT_EQ(d->souls.size(), 1u);
    EXPECT_EQ(d->souls[0]->int1, 4);
    // Six heroes were sent with alternating flags, so those at wire positions 1, 3 and 5 are in
    // battle.
    EXPECT_EQ(GeneralListData::instance()->getGeneralListIsBattle(1).size(), 3u);
}

TEST_F(CityReplies, StorageSortsPiecesAfterLowerTypesAndClearsThem) {
    ASSERT_EQ(replyfix::read(1010, storage()), 0);
    PotData* d = PotData::instance();
    EXPECT_EQ(d->short1, 7);
    EXPECT_EQ(d->int1, 70);
    EXPECT_EQ(d->short3, 4464);  // low 16 bits of 70000
    EXPECT_EQ(d->short4, -4);
    EXPECT_EQ(d->short2, 77);
    std::vector<std::string> order;
    for (const auto& e : d->equips) order.push_back(e->storageId);
    // Type 5 swords (quality 4, 3) before the type 202 pieces (quality 3, 2, 1).
    EXPECT_EQ(order, (std::vector<std::string>{"s2", "s1", "p2", "p3", "p1"}));
    const EquipInPotInfo& sword = *d->equips[0];
    EXPECT_EQ(sword.itemId, 11);
    EXPECT_EQ(sword.count, 1);
    EXPECT_EQ(sword.short1, 2);
    EXPECT_EQ(sword.text1, "a");
    EXPECT_EQ(sword.text2, "b");
    EXPECT_EQ(sword.byte1, -3);
    EXPECT_EQ(sword.int3, 6);
    // Neither the 8 nor the colour is in the record that equip() writes; they are filled in for
    // item 11 while reading. The colour goes with quality 4, as 0x050505 does with quality 5
    // below.
    EXPECT_EQ(sword.equipByte, 8);
    EXPECT_EQ(sword.color, 0x040404);
    ASSERT_NE(sword.item(), nullptr);
    EXPECT_EQ(sword.item()->id, 11);

    ASSERT_EQ(d->items.size(), 3u);  // a 32-bit count
    // Group 1 comes before group 2. Within group 2 the higher quality leads: i3 is item 2 with
    // quality 5, i1 is item 1 with quality 2.
    EXPECT_EQ(d->items[0]->storageId, "i2");
    EXPECT_EQ(d->items[1]->storageId, "i3");
    EXPECT_EQ(d->items[2]->storageId, "i1");
    EXPECT_EQ(d->items[1]->color, 0x050505);
    EXPECT_EQ(d->items[1]->short1, 8);

    EquipInPotInfo* kept = d->equips[4].get();
    // Id 0 is a special case. No record here has item id 0, yet the call returns the first
    // equipment; an unknown id such as 12345 gives null.
    EXPECT_EQ(d->getEquipById(0), d->equips[0].get());
    EXPECT_EQ(d->getEquipById(21)->storageId, "p3");
    EXPECT_EQ(d->getEquipById(12345), nullptr);
    d->clearAllEquipPieces();
    order.clear();
    for (const auto& e : d->equips) order.push_back(e->storageId);
    EXPECT_EQ(order, (std::vector<std::string>{"s2", "s1"}));
    EXPECT_EQ(kept->storageId, "p1");  // a removed piece stays readable
    // The new instance has no equipment, so id 0 must give null and not reach for a first entry.
    // The pointers taken from the former instance are not used beyond this point.
    PotData::forceInstance();
    EXPECT_EQ(PotData::instance()->getEquipById(0), nullptr);
}

// A missing catalogue entry sorts as type 0 and quality 0, so the order is a
// strict weak ordering whatever the mix.
TEST_F(CityReplies, StorageEntriesWithoutCatalogueEntrySortAsTypeZero) {
    // Known ids alternate with ids the catalogue lacks, so the sort keeps comparing the two kinds.
    // An inconsistent comparison would make std::sort undefined.
    const int32_t ids[] = {20, 999, 10, 998, 22, 11, 997, 21, 10, 996, 20, 995, 11, 994, 22, 993, 21, 992};
    WireWriter w;
    w.i16(0).i32(0).i16(static_cast<int16_t>(std::size(ids)));
    for (int32_t id : ids) equip(w, "e" + std::to_string(id), id);
    w.i32(0).i16(0).i32(static_cast<int32_t>(std::size(ids)));
    for (int32_t id : ids) item(w, "i", id, static_cast<int16_t>(id % 2));
    w.i16(0);
    ASSERT_EQ(replyfix::read(1010, w.bytes()), 0);
    // Quality is negated so that comparing pairs in ascending order puts the higher quality first.
    // A null entry gives (0, 0), which sorts ahead of types 5 and 202.
    auto key = [](const RmsMarketItemInfo* item) {
        return std::pair<int, int>(item ? item->type : 0, item ? -item->quality : 0);
    };
    const auto& equips = PotData::instance()->equips;
    ASSERT_EQ(equips.size(), std::size(ids));
    for (size_t i = 1; i < equips.size(); ++i)
        EXPECT_LE(key(equips[i - 1]->item()), key(equips[i]->item())) << i;
    EXPECT_EQ(equips[0]->item(), nullptr);
    const auto& items = PotData::instance()->items;
    for (size_t i = 1; i < items.size(); ++i) {
        auto k = [&](const ItemInPotInfo& it) {
            return std::pair<int, int>(it.sortGroup, it.item() ? -it.item()->quality : 0);
        };
        EXPECT_LE(k(*items[i - 1]), k(*items[i])) << i;
    }
}

// The sorts take each record's catalogue entry once, yet order exactly as a
// sort with the holders' comparisons does (ties and missing entries
// included): the same records sorted here with cmp give the same order.
TEST_F(CityReplies, SortsOrderAsTheComparisonsDo) {
    // With 300 records spread over nine item ids and five hero ids, ties are plentiful, and the
    // order of tied records is what this test is sensitive to.
    constexpr int kCount = 300;
    const int32_t ids[] = {1, 2, 10, 11, 20, 21, 22, 30, 999};
    const int32_t generals[] = {100001, 100002, 100003, 7, 555};
    // Repeatable scatter instead of random numbers. For i = 1 the index is 7 and the id 30; for i
    // = 5 it is (35 + 1) % 9 = 0 and the id 1.
    auto idAt = [&](int i) { return ids[(i * 7 + i / 5) % std::size(ids)]; };
    auto generalAt = [&](int i) { return generals[(i * 3 + i / 4) % std::size(generals)]; };

    WireWriter w;
    w.i16(0).i32(0).i16(kCount);
    // The wire position goes into the storage id, so records with the same item id can still be
    // told apart when the two orders are compared.
    for (int i = 0; i < kCount; ++i) equip(w, std::to_string(i), idAt(i));
    w.i32(0).i16(0).i32(kCount);
    for (int i = 0; i < kCount; ++i) item(w, std::to_string(i), idAt(i + 3), static_cast<int16_t>(i % 3));
    w.i16(0);
    ASSERT_EQ(replyfix::read(1010, w.bytes()), 0);
    WireWriter h;
    h.u8(0).i16(kCount);
    for (int i = 0; i < kCount; ++i) hero1026(h, generalAt(i), i);
    h.u8(0).i16(kCount);
    for (int i = 0; i < kCount; ++i) h.wstr("s").i32(idAt(i + 1)).i32(i).recordEnd();
    ASSERT_EQ(replyfix::read(1026, h.bytes()), 0);

    // The wire order of each list, sorted with the comparison.
    auto expected = [&](auto make, auto cmp) {
        using T = std::remove_reference_t<decltype(*make(0))>;
        std::vector<std::unique_ptr<T>> records;
        for (int i = 0; i < kCount; ++i) records.push_back(make(i));
        // std::sort is not stable, so tied records match only because both sides start from the
        // same sequence and get the same comparison results. Building the records in another order
        // would change the ties.
        std::sort(records.begin(), records.end(),
                  [&](const auto& a, const auto& b) { return cmp(a.get(), b.get()); });
        return records;
    };
    // A failing ASSERT leaves only this lambda, which is enough to stop the loop from indexing
    // past the shorter list; the comparisons of the other lists still run.
    auto sameOrder = [](const auto& got, const auto& want, auto tag) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(tag(*got[i]), tag(*want[i])) << i;
    };
    const PotData* pot = PotData::instance();
    sameOrder(pot->equips,
              expected(
                  [&](int i) {
                      auto e = std::make_unique<EquipInPotInfo>();
                      e->storageId = std::to_string(i);
                      e->itemId = idAt(i);
                      return e;
                  },
                  EquipInPotInfo::cmp),
              [](const EquipInPotInfo& e) { return e.storageId; });
    sameOrder(pot->items,
              expected(
                  [&](int i) {
                      auto e = std::make_unique<ItemInPotInfo>();
                      e->storageId = std::to_string(i);
                      e->itemId = idAt(i + 3);
                      e->sortGroup = static_cast<int16_t>(i % 3);
                      return e;
                  },
                  ItemInPotInfo::cmp),
              [](const ItemInPotInfo& e) { return e.storageId; });
    const GeneralListData* list = GeneralListData::instance();
    sameOrder(list->heroes,
              expected(
                  [&](int i) {
                      // Only the id needed to look up the quality and the tag are set. The tag is
                      // short1, because hero1026 writes the seed there and the seed was the wire
                      // position.
                      auto g = std::make_unique<GeneralListInfo>();
                      g->generalId = generalAt(i);
                      g->short1 = static_cast<int16_t>(i);
                      return g;
                  },
                  GeneralListData::cmpGeneral),
              [](const GeneralListInfo& g) { return g.short1; });
    sameOrder(list->souls,
              expected(
                  [&](int i) {
                      auto s = std::make_unique<GeneralSoulInfo>();
                      s->itemId = idAt(i + 1);
                      s->count = i;
                      return s;
                  },
                  GeneralListData::cmpSoul),
              [](const GeneralSoulInfo& s) { return s.count; });
}
