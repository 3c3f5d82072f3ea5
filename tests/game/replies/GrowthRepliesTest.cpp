// Hero growth replies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "ReplyFixtures.h"
#include "game/data/Action1402Data.h"
#include "game/data/CastraTo3500.h"
#include "game/data/CollectData.h"
#include "game/data/FosterData.h"
#include "game/data/GotScienceData.h"
#include "game/data/HeroesMapData.h"
#include "game/data/InheritHeroData.h"
#include "game/data/InheritModelData.h"
#include "game/data/InheritPriceData.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/data/TrainData.h"
#include "game/protocol/AppDatarecive.h"

using replyfix::kFiller;
using wire::WireWriter;

namespace {

// Writes the fields of one hero in training but leaves the record open, so that the caller chooses
// how it ends. The remaining time is a parameter because the count of heroes still training
// depends on it.
void trainEntry(WireWriter& w, int32_t generalId, int32_t remaining) {
    w.i32(generalId).i16(15).i32(1).i32(2).i16(3).i16(4).i16(5).i16(6).i32(remaining).i32(7).i32(8);
    w.i16(2)
        .wstr("Hard")
        .u8(200)
        .i16(9)
        .u8(10)
        .i16(11)
        .i16(12)
        .u8(13)
        .u8(14)
        .i16(16)
        .wstr("Aren")
        .wstr("h1")
        .u8(17);
}

// Body for 1028. The three remaining times are positive, zero and negative, the cases that
// getTrainIngCount has to tell apart. The fields after the list come out right only if each record
// was closed properly.
std::string training() {
    WireWriter w;
    w.u8(1).u8(2).i32(3).u8(4).u8(5).i16(3);
    trainEntry(w, 100001, 120);
    w.recordEnd(2, kFiller);
    trainEntry(w, 100002, 0);
    w.recordEnd();
    trainEntry(w, 100003, -5);
    w.recordEnd();
    w.u8(6).i32(7).i32(8).i32(9).i16(10).i16(11).i32(12).i16(13).i32(14).i32(15);
    return w.bytes();
}

// Body for 1043, which starts with a one-byte count. Id 65537 is 0x10001, whose low 16 bits are 1,
// so an id cut to 16 bits would be mistaken for hero 1.
std::string fostering() {
    WireWriter w;
    w.u8(2);
    for (int32_t id : {65537, 7}) {
        w.i32(id).i16(1).i32(2).i32(3);
        // The runs of int16 start at 10, 30 and 50, so a value shows its run and its place in it:
        // short2 to short8 hold 10 to 16, short9 to short15 hold 30 to 36, and short16 to short19
        // hold 50 to 53.
        for (int i = 0; i < 7; ++i) w.i16(static_cast<int16_t>(10 + i));
        w.u8(20);
        for (int i = 0; i < 7; ++i) w.i16(static_cast<int16_t>(30 + i));
        w.u8(40);
        for (int i = 0; i < 4; ++i) w.i16(static_cast<int16_t>(50 + i));
        w.u8(60).i16(61).i16(62).u8(63).i16(64).wstr("t1").wstr("t2").recordEnd(1, kFiller);
    }
    w.i16(-1).i16(2).i32(3);
    w.i16(2).u8(1).i32(5).recordEnd().u8(3).i32(0).recordEnd(2, kFiller);
    return w.bytes();
}

// Body for 1200: models, prices and heroes follow one another, each list with its own int16 count,
// and each ends up in a separate holder.
std::string inheritance() {
    WireWriter w;
    w.i16(1).i16(4).wstr("Full").u8(1).i32(2).u8(3).i16(5).recordEnd();
    w.i16(2).i32(10).i32(11).i16(12).recordEnd().i32(20).i32(21).i16(22).recordEnd(1, kFiller);
    w.i16(1).i32(100001);
    // Writes 1 to 10, so the member shortN is expected to hold N; a skipped or doubled read shows
    // at short10.
    for (int i = 1; i <= 10; ++i) w.i16(static_cast<int16_t>(i));
    w.wstr("Aren").wstr("h1").i32(99).recordEnd();
    return w.bytes();
}

// Body for 1410: the map type, a count of 2, then two maps. Each map record contains two counted
// lists, item ids and effects, whose records must be closed before the map's own end is reached.
std::string collectionMap() {
    WireWriter w;
    w.i16(1).i16(2);
    w.i32(2).i16(2).i32(101).recordEnd().i32(102).recordEnd(1, kFiller);
    w.i16(2).i16(1).i8(1).recordEnd().i16(9).i8(0).recordEnd();
    w.recordEnd(2, kFiller);
    w.i32(77).i16(1).i32(201).recordEnd();  // a map the catalogue lacks
    w.i16(1).i16(1).i8(1).recordEnd();
    w.recordEnd();
    return w.bytes();
}

std::string recruiting() {
    WireWriter w;
    w.i32(1).i32(2);
    w.i16(2).i16(1).i8(3).i32(4).recordEnd().i16(2).i8(5).i32(6).recordEnd(1, kFiller);
    w.i16(1).i32(7).i32(8).wstr("Bryn").i16(9).wstr("won").recordEnd();
    return w.bytes();
}

// Body for 1015. The second byte is negative so that a signed read can be told from an unsigned
// one.
std::string sciences() {
    WireWriter w;
    w.i8(1).i8(-2).i32(3).i8(4).i16(2);
    w.i16(1).i8(5).wstr("Smithing").i16(6).i32(7).i16(8).recordEnd();
    w.i16(2).i8(9).wstr("Tanning").i16(10).i32(11).i16(12).recordEnd(3, kFiller);
    return w.bytes();
}

// Body for 1505. The -99 between the second and third values belongs to no member; forgetting to
// read past it would put it into short3.
std::string levy() {
    WireWriter w;
    w.i32(5).i16(1).i16(1).i16(2).i16(-99).i16(3).i16(4).recordEnd(2, kFiller).i16(7).i16(8);
    return w.bytes();
}

// Body for 3500. Two strings and a byte follow the list, and the byte is 250 because that value
// would turn negative in a signed read.
std::string castra() {
    WireWriter w;
    w.i16(1).i32(2).i16(3).i32(4).i16(2).i16(10).recordEnd().i16(11).recordEnd(1, kFiller);
    w.wstr("c1").wstr("c2").u8(250);
    return w.bytes();
}

// Registers the growth replies during static initialisation. Reply 1200 fills three holders, so
// its counter adds their sizes.
const bool registered = [] {
    replyfix::add(1028, training, [] { return TrainData::instance()->trains.size(); });
    replyfix::add(1043, fostering, [] {
        return FosterData::instance()->fosters.size() + FosterData::instance()->frees.size();
    });
    replyfix::add(1200, inheritance, [] {
        return InheritModelData::instance()->models.size() + InheritPriceData::instance()->prices.size() +
               InheritHeroData::instance()->heroes.size();
    });
    replyfix::add(1410, collectionMap, [] {
        // Counts nested entries too, so lost items or effects show in the total. The sample gives
        // 1 + 2 + 2 for the first map and 1 + 1 + 1 for the second, 8 in all.
        size_t n = 0;
        for (const auto& m : HeroesMapData::instance()->maps) n += 1 + m.itemIds.size() + m.effects.size();
        return n;
    });
    replyfix::add(1402, recruiting, [] {
        return Action1402Data::instance()->modes.size() + Action1402Data::instance()->users.size();
    });
    replyfix::add(1015, sciences, [] { return GotScienceData::instance()->sciences.size(); });
    replyfix::add(1505, levy, [] { return CollectData::instance()->collects.size(); });
    replyfix::add(3500, castra, [] { return CastraTo3500::instance()->castras.size(); });
    return true;
}();

}  // namespace

TEST(GrowthReplies, TrainingGroundsCountHeroesStillTraining) {
    ASSERT_EQ(replyfix::read(1028, training()), 0);
    TrainData* d = TrainData::instance();
    EXPECT_EQ(d->header.byte1, 1);
    EXPECT_EQ(d->header.byte2, 2);
    EXPECT_EQ(d->header.int1, 3);
    EXPECT_EQ(d->header.byte3, 4);
    // The reply has no value for this member: the byte after byte3 goes to slots and the int16
    // after that is the count.
    EXPECT_EQ(d->header.short1, 0);
    EXPECT_EQ(d->slots, 5);
    EXPECT_EQ(d->count, 3);
    ASSERT_EQ(d->trains.size(), 3u);
    const TrainInfo& t = d->trains[0];
    EXPECT_EQ(t.generalId, 100001);
    EXPECT_EQ(t.level, 15);
    EXPECT_EQ(t.short4, 6);
    EXPECT_EQ(t.remaining, 120);
    EXPECT_EQ(t.int3, 7);
    EXPECT_EQ(t.int4, 8);
    EXPECT_EQ(t.modelId, 2);
    EXPECT_EQ(t.modelName, "Hard");
    EXPECT_EQ(t.short5, 200);  // an unsigned byte on the wire
    EXPECT_EQ(t.short6, 9);
    EXPECT_EQ(t.byte1, 10);
    EXPECT_EQ(t.short8, 12);
    EXPECT_EQ(t.byte3, 14);
    EXPECT_EQ(t.short9, 16);
    EXPECT_EQ(t.name, "Aren");
    EXPECT_EQ(t.headImage, "h1");
    EXPECT_EQ(t.byte4, 17);
    EXPECT_EQ(d->byte1, 6);
    EXPECT_EQ(d->int3, 9);
    EXPECT_EQ(d->short2, 11);
    EXPECT_EQ(d->int4, 12);
    EXPECT_EQ(d->short3, 13);
    EXPECT_EQ(d->int6, 15);
    EXPECT_EQ(d->getTrainIngCount(), 1);  // remaining 120 counts, 0 and -5 do not

    // Edits a copy and hands it back. The entry with the same generalId is replaced where it
    // stands, and the count of heroes in training follows from the changed time, going from 1 to
    // 2.
    TrainInfo replaced = d->trains[1];
    replaced.remaining = 1;
    d->replaceTrainInfoById(replaced);
    EXPECT_EQ(d->trains[1].remaining, 1);
    EXPECT_EQ(d->getTrainIngCount(), 2);
    // An id that is not in the list must change nothing: the entry is not appended, and its
    // remaining time of 99 is not counted.
    TrainInfo stranger;
    stranger.generalId = 5;
    stranger.remaining = 99;
    d->replaceTrainInfoById(stranger);
    EXPECT_EQ(d->trains.size(), 3u);
    EXPECT_EQ(d->getTrainIngCount(), 2);
}

// A kept count is the number of entries read: a header that announces five
// entries in a body that holds none leaves the count at 0, so a screen
// walking the count stays inside the list.
TEST(GrowthReplies, CountsAreTheEntriesRead) {
    // One reply whose count is kept in its holder. byteCount tells whether that count takes one
    // byte or two on the wire, and kept returns the stored count together with the real list size.
    struct Case {
        int id;
        std::string header;  // the fields before the count
        bool byteCount;
        std::function<std::pair<int, size_t>()> kept;
    };
    // Each header has exactly the fields that come before the count in the full body of that
    // reply. If a field is added there, it must be added here too, or the 5 is read from the wrong
    // place.
    const Case cases[] = {
        {1028, WireWriter().u8(0).u8(0).i32(0).u8(0).u8(0).bytes(), false,
         [] {
             return std::pair{int{TrainData::instance()->count}, TrainData::instance()->trains.size()};
         }},
        {1043, "", true,
         [] {
             return std::pair{int{FosterData::instance()->count}, FosterData::instance()->fosters.size()};
         }},
        {1015, WireWriter().i8(0).i8(0).i32(0).i8(0).bytes(), false,
         [] {
             return std::pair{int{GotScienceData::instance()->count},
                              GotScienceData::instance()->sciences.size()};
         }},
        {3500, WireWriter().i16(0).i32(0).i16(0).i32(0).bytes(), false,
         [] {
             return std::pair{int{CastraTo3500::instance()->count}, CastraTo3500::instance()->castras.size()};
         }},
    };
    for (const Case& c : cases) {
        const std::string count = c.byteCount ? WireWriter().u8(5).bytes() : WireWriter().i16(5).bytes();
        // The body stops right after the count, so the return value is not checked here; only what
        // the holder keeps matters.
        replyfix::read(c.id, c.header + count);
        EXPECT_EQ(c.kept(), std::make_pair(0, size_t{0})) << c.id;
    }
    // Complete bodies must give the real number, which rules out a count that simply stays at 0.
    replyfix::read(3500, castra());
    EXPECT_EQ(CastraTo3500::instance()->count, 2);
    replyfix::read(1200, inheritance());
    EXPECT_EQ(InheritPriceData::instance()->count, 2);
}

TEST(GrowthReplies, FosteringKeepsTheWholeId) {
    ASSERT_EQ(replyfix::read(1043, fostering()), 0);
    const FosterData* d = FosterData::instance();
    EXPECT_EQ(d->count, 2);
    ASSERT_EQ(d->fosters.size(), 2u);
    const FosterInfo& f = d->fosters[0];
    EXPECT_EQ(f.id, 65537);
    EXPECT_EQ(f.short1, 1);
    EXPECT_EQ(f.int2, 3);
    EXPECT_EQ(f.short2, 10);
    EXPECT_EQ(f.short8, 16);
    EXPECT_EQ(f.byte1, 20);
    EXPECT_EQ(f.short9, 30);
    EXPECT_EQ(f.short15, 36);
    EXPECT_EQ(f.byte2, 40);
    EXPECT_EQ(f.short16, 50);
    EXPECT_EQ(f.short19, 53);
    EXPECT_EQ(f.byte3, 60);
    EXPECT_EQ(f.short20, 61);
    EXPECT_EQ(f.short21, 62);
    EXPECT_EQ(f.byte4, 63);
    EXPECT_EQ(f.short22, 64);
    EXPECT_EQ(f.text1, "t1");
    EXPECT_EQ(f.text2, "t2");
    // Compared by address: the lookup must return the entry in the list itself, not a different
    // one with equal values.
    EXPECT_EQ(d->getFosterInfoById(65537), &f);
    EXPECT_EQ(d->getFosterInfoById(1), nullptr);  // 65537 is not hero 1
    EXPECT_EQ(d->getFosterInfoById(7), &d->fosters[1]);
    EXPECT_EQ(d->short1, -1);
    EXPECT_EQ(d->short2, 2);
    EXPECT_EQ(d->int1, 3);
    ASSERT_EQ(d->frees.size(), 2u);
    EXPECT_EQ(d->getFosterFreeInfoById(1)->freeCount, 5);
    // A free count of 0 is still an entry. Only an id that was not sent, such as 2, gives null, so
    // callers have to test the pointer before the count.
    EXPECT_EQ(d->getFosterFreeInfoById(3)->freeCount, 0);
    EXPECT_EQ(d->getFosterFreeInfoById(2), nullptr);
}

// A single read must fill all three holders. Since the lists follow each other on the wire, an
// error in the models would also spoil the prices and heroes.
TEST(GrowthReplies, InheritanceFillsThreeHolders) {
    ASSERT_EQ(replyfix::read(1200, inheritance()), 0);
    const auto* models = InheritModelData::instance();
    EXPECT_EQ(models->count, 1);
    ASSERT_EQ(models->models.size(), 1u);
    EXPECT_EQ(models->models[0].modelId, 4);
    EXPECT_EQ(models->models[0].name, "Full");
    EXPECT_EQ(models->models[0].byte1, 1);
    EXPECT_EQ(models->models[0].int1, 2);
    EXPECT_EQ(models->models[0].byte2, 3);
    EXPECT_EQ(models->models[0].short1, 5);
    const auto* prices = InheritPriceData::instance();
    ASSERT_EQ(prices->prices.size(), 2u);
    EXPECT_EQ(prices->prices[1].int1, 20);
    EXPECT_EQ(prices->prices[1].short1, 22);
    const auto* heroes = InheritHeroData::instance();
    ASSERT_EQ(heroes->heroes.size(), 1u);
    EXPECT_EQ(heroes->heroes[0].generalId, 100001);
    EXPECT_EQ(heroes->heroes[0].short1, 1);
    EXPECT_EQ(heroes->heroes[0].short10, 10);
    EXPECT_EQ(heroes->heroes[0].name, "Aren");
    EXPECT_EQ(heroes->heroes[0].headImage, "h1");
    EXPECT_EQ(heroes->heroes[0].int1, 99);
}

// Catalogue links are looked up in the catalogue as it is now: a map the
// catalogue lacks has none, and a catalogue parsed again is never read
// through a stale pointer.
TEST(GrowthReplies, CollectionMapLooksItsCatalogueUp) {
    // Builds a catalogue with type 1, map 2 and effect 1. push_back copies, so it has to be filled
    // from the inside out: an effect added to map after map was pushed would not reach the type.
    RmsHeroesMapData* catalogue = RmsHeroesMapData::forceInstance();
    RmsHeroesTypeMapInfo type;
    type.typeId = 1;
    RmsHeroesMapInfo map;
    map.mapId = 2;
    map.text1 = "Lake Country";
    RmsMapEffectInfo effect;
    effect.effectId = 1;
    effect.text1 = "Supply";
    map.effects.push_back(effect);
    type.maps.push_back(map);
    catalogue->types.push_back(type);

    ASSERT_EQ(replyfix::read(1410, collectionMap()), 0);
    const HeroesMapData* d = HeroesMapData::instance();
    EXPECT_EQ(d->mapType, 1);
    ASSERT_EQ(d->maps.size(), 2u);
    // This reference points into HeroesMapData, which is not read again in this test, so it stays
    // valid when the catalogue is replaced further down.
    const HeroesMapInfo& known = d->maps[0];
    EXPECT_EQ(known.mapId, 2);
    EXPECT_EQ(known.itemCount, 2);
    EXPECT_EQ(known.itemIds, (std::vector<int32_t>{101, 102}));
    EXPECT_TRUE(known.isItemExisted(102));
    EXPECT_FALSE(known.isItemExisted(103));
    ASSERT_NE(known.mapInfo(), nullptr);
    EXPECT_EQ(known.mapInfo()->text1, "Lake Country");
    ASSERT_EQ(known.effects.size(), 2u);
    EXPECT_EQ(known.effects[0].byte1, 1);
    ASSERT_NE(known.effects[0].effect(), nullptr);
    EXPECT_EQ(known.effects[0].effect()->text1, "Supply");
    EXPECT_EQ(known.effects[1].effect(), nullptr);  // effect 9 is not in the map
    const HeroesMapInfo& unknown = d->maps[1];
    EXPECT_EQ(unknown.mapInfo(), nullptr);
    // This is effect 1, an id that the catalogue has under map 2. It is looked up within its own
    // map only, and map 77 is unknown, so the result is null.
    EXPECT_EQ(unknown.effects[0].effect(), nullptr);
    EXPECT_EQ(unknown.itemIds, (std::vector<int32_t>{201}));

    RmsHeroesMapData::forceInstance();  // the catalogue parsed again, without the map
    EXPECT_EQ(known.mapInfo(), nullptr);
    EXPECT_EQ(known.effects[0].effect(), nullptr);
    // There is no fixture to clean up here, so the test removes the catalogue itself before other
    // tests run.
    RmsHeroesMapData::freeInstance();
}

TEST(GrowthReplies, RecruitingModesAndUsers) {
    ASSERT_EQ(replyfix::read(1402, recruiting()), 0);
    const Action1402Data* d = Action1402Data::instance();
    EXPECT_EQ(d->int1, 1);
    EXPECT_EQ(d->int2, 2);
    ASSERT_EQ(d->modes.size(), 2u);
    EXPECT_EQ(d->modes[1].modeId, 2);
    EXPECT_EQ(d->modes[1].byte2, 5);
    EXPECT_EQ(d->modes[1].int2, 6);
    // The 1402 mode record holds only an int16, a byte and an int32, so the text must stay empty.
    EXPECT_TRUE(d->modes[1].text1.empty());
    ASSERT_EQ(d->users.size(), 1u);
    EXPECT_EQ(d->users[0].int1, 7);
    EXPECT_EQ(d->users[0].int2, 8);
    EXPECT_EQ(d->users[0].name, "Bryn");
    EXPECT_EQ(d->users[0].short1, 9);
    EXPECT_EQ(d->users[0].text1, "won");
}

// Reads three unrelated replies in turn. For each, the values after or late in a padded list are
// checked, since those are the first to go wrong when a record is not closed where it should be.
TEST(GrowthReplies, TechnologiesLevyAndCastra) {
    ASSERT_EQ(replyfix::read(1015, sciences()), 0);
    const GotScienceData* s = GotScienceData::instance();
    EXPECT_EQ(s->byte1, 1);
    EXPECT_EQ(s->byte2, -2);
    EXPECT_EQ(s->int1, 3);
    EXPECT_EQ(s->byte3, 4);
    EXPECT_EQ(s->count, 2);
    ASSERT_EQ(s->sciences.size(), 2u);
    EXPECT_EQ(s->sciences[1].kjId, 2);
    EXPECT_EQ(s->sciences[1].byte1, 9);
    EXPECT_EQ(s->sciences[1].name, "Tanning");
    EXPECT_EQ(s->sciences[1].level, 10);
    EXPECT_EQ(s->sciences[1].int1, 11);
    EXPECT_EQ(s->sciences[1].short1, 12);

    ASSERT_EQ(replyfix::read(1505, levy()), 0);
    const CollectData* c = CollectData::instance();
    EXPECT_EQ(c->int1, 5);
    ASSERT_EQ(c->collects.size(), 1u);
    EXPECT_EQ(c->collects[0].short1, 1);
    EXPECT_EQ(c->collects[0].short2, 2);
    EXPECT_EQ(c->collects[0].short3, 3);  // the dropped int16 sits before it
    EXPECT_EQ(c->collects[0].short4, 4);
    // Lies behind the list and its filler, so a 7 here shows that the reader found the true end of
    // the record.
    EXPECT_EQ(c->short1, 7);
    EXPECT_EQ(c->short2, 8);

    ASSERT_EQ(replyfix::read(3500, castra()), 0);
    const CastraTo3500* k = CastraTo3500::instance();
    EXPECT_EQ(k->short1, 1);
    EXPECT_EQ(k->int1, 2);
    EXPECT_EQ(k->short2, 3);
    EXPECT_EQ(k->int2, 4);
    ASSERT_EQ(k->castras.size(), 2u);
    EXPECT_EQ(k->castras[1].value, 11);
    EXPECT_EQ(k->text1, "c1");
    EXPECT_EQ(k->text2, "c2");
    EXPECT_EQ(k->byte1, 250);
}
