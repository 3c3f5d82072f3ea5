// Campaign, companion and challenge tables.
#include <gtest/gtest.h>

#include <tuple>

#include "TableFixtures.h"
#include "game/data/CastraData.h"
#include "game/data/RmsBloodyBattleData.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsEmbattleData.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsGoOrdealData.h"
#include "game/data/RmsGoOrdealQuestionData.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/data/RmsSwordData.h"

using fixtures::kFiller;
using fixtures::parse;
using wire::WireWriter;

namespace {

// Writes one stage in wire order, which the reader must follow field by field. Nearly every value
// differs from its neighbours, so swapped fields show up in the checks. 201 needs an unsigned
// byte, 100000 needs more than 16 bits and -5 needs the sign.
void writeStage(WireWriter& w, int16_t id, const std::string& name, int16_t skip) {
    w.i16(id).wstr(name).u8(201).i16(1).wstr("b2").i16(2).wstr("stage" + std::to_string(id)).i16(3).i16(4);
    w.wstr("b4").i32(100000).i32(-5).u8(6).u8(7).u8(8).u8(9).wstr("b5");
    // Lists start with their count. The first entry ends with filler and the second without, so
    // both forms of record end are read within one list.
    w.i16(2).i16(31).recordEnd(1, kFiller).i16(32).recordEnd();
    w.i16(10);
    w.i16(1).i32(101).wstr("drop").recordEnd(2, kFiller);
    w.u8(11).wstr("bg" + std::to_string(id));
    // The contained stage's id is made from the stage's own: stage 12 holds 112.
    w.i16(1).i16(id + 100).recordEnd();
    // The -1 must not shift what follows it: 12 is read as short6 and 13 as short7.
    w.i16(12).i16(-1).i16(13).recordEnd(skip, kFiller);
}

// Writes one chapter with its stages nested inside. The texts and numbers after the stage list are
// read correctly only if every stage was consumed to its end, so they also check the nesting.
void writeChapter(WireWriter& w, int16_t id, const std::string& linkIds, const std::vector<int16_t>& stages,
                  int16_t skip) {
    w.i16(id).wstr(linkIds).wstr("Chapter " + std::to_string(id)).wstr("f3").wstr("f4").i16(21).wstr("f5");
    // Reward types 1, 2 and 1, so that counting by type gives 2 for type 1, 1 for type 2 and 0 for
    // type 3.
    w.i16(3);
    w.i16(1).i32(500).i16(-1).i16(22).recordEnd(1, kFiller);
    w.i16(2).i32(600).i16(-1).i16(23).recordEnd();
    w.i16(1).i32(700).i16(-1).i16(24).recordEnd();
    // The first list of preceding chapters holds id - 1, which is 0 for chapter 1. The second list
    // is written empty and must still take up its count.
    w.i16(1).i16(id - 1).recordEnd(2, kFiller);
    w.i16(0);
    w.i16(static_cast<int16_t>(stages.size()));
    for (int16_t s : stages) writeStage(w, s, "Stage " + std::to_string(s), 1);
    w.i16(25).i16(-1).wstr("f6").recordEnd(skip, kFiller);
}

// Three chapters whose joined link ids are deliberately uneven: the middle part of chapter 2 is 0,
// and its 23 has no stage. Link lookups therefore can't be answered from the stage lists.
std::string forces() {
    WireWriter w;
    w.i16(3);
    writeChapter(w, 1, "11#12#13", {11, 12, 13}, 2);
    writeChapter(w, 2, "21#0#23", {21}, 0);
    writeChapter(w, 3, "31#32", {31, 32}, 0);
    return w.bytes();
}

std::string embattleTexts() {
    WireWriter w;
    w.i16(1).i16(5).wstr("e1").wstr("e2").wstr("e3").recordEnd(2, kFiller);
    return w.bytes();
}

// The two counts are independent, so a test can make the level list shorter or longer than the
// type list. Each type has two levels of its own, whatever levelCount says.
std::string companions(int typeCount = 2, int levelCount = 1) {
    WireWriter w;
    w.i16(static_cast<int16_t>(typeCount));
    for (int t = 0; t < typeCount; ++t) {
        w.i16(static_cast<int16_t>(t + 1)).wstr("c1").wstr("c2").wstr("c3").wstr("c4").wstr("c5").wstr("c6");
        w.i16(2);
        // Four empty texts stand between the first and the last, so text6 is right only if an
        // empty string still takes its place.
        for (int16_t lv = 1; lv <= 2; ++lv)
            w.i16(lv).wstr("lv" + std::to_string(lv)).wstr("").wstr("").wstr("").wstr("").wstr("x6").recordEnd();
        w.recordEnd(1, kFiller);
    }
    w.i16(static_cast<int16_t>(levelCount));
    // This second list stands apart from the levels inside the types. Its int grows with the
    // level: 800 for level 1, 1600 for level 2.
    for (int lv = 0; lv < levelCount; ++lv) w.i16(static_cast<int16_t>(lv + 1)).i16(7).i32(800 * (lv + 1)).recordEnd(2, kFiller);
    return w.bytes();
}

// One floor with two lists of alike records, armies and then bonuses. Their ids don't overlap,
// which shows whether a lookup searches the right list. Army 42 is all zeros apart from its id.
std::string bloodyFloors() {
    WireWriter w;
    w.i16(1).i16(4);
    w.i16(2).i16(41).i16(1).i16(2).i16(3).i32(4000).recordEnd(1, kFiller);
    w.i16(42).i16(0).i16(0).i16(0).i32(0).recordEnd();
    w.i16(1).i16(51).i16(5).i16(6).i16(7).i32(-8).recordEnd(3, kFiller);
    w.recordEnd(1, kFiller);
    return w.bytes();
}

// Grid id 70000 does not fit in 16 bits, and -4 needs a signed byte.
std::string ordealMaps() {
    WireWriter w;
    w.i16(1).i32(80001).wstr("Desert").wstr("o2").i32(9).wstr("o3").wstr("o4");
    w.i16(2).i32(1).i32(2).i32(3).wstr("grid").i8(-4).recordEnd(2, kFiller);
    w.i32(70000).i32(0).i32(0).wstr("").i8(0).recordEnd();
    w.recordEnd();
    return w.bytes();
}

// The closing text belongs to the table and not to a question. It comes after the filler of the
// last question, so it is garbled if that filler isn't passed over.
std::string ordealQuiz() {
    WireWriter w;
    w.i16(1).i32(90001).wstr("Capital?");
    w.i16(2).i16(1).wstr("North").i8(0).recordEnd(1, kFiller).i16(2).wstr("South").i8(1).recordEnd();
    w.recordEnd(2, kFiller);
    w.wstr("quiz text");
    return w.bytes();
}

std::string bosses() {
    WireWriter w;
    w.i16(1).i16(6).wstr("Dragon").wstr("d2").i16(60).i16(1).i32(70).wstr("no bows").recordEnd(1, kFiller);
    w.recordEnd(2, kFiller);
    return w.bytes();
}

// Type 200 is above 127, so it is found again only if the key is read as an unsigned byte.
std::string grades() {
    WireWriter w;
    w.i16(2).u8(200).wstr("S").wstr("s2").i8(1).recordEnd(1, kFiller).u8(1).wstr("A").wstr("").i8(2).recordEnd();
    return w.bytes();
}

// The third text follows both lists and depends on each of them being read to its end.
void writeMap(WireWriter& w, int32_t id, const std::string& name) {
    w.i32(id).wstr(name).wstr("h2");
    w.i16(2).i32(10).recordEnd(1, kFiller).i32(20).recordEnd();
    w.i16(1).i16(5).i16(6).wstr("fx").wstr("fx2").i16(7).recordEnd(2, kFiller);
    w.wstr("h3").recordEnd(1, kFiller);
}

// Two type entries with the same type id; the second holds map 2.
std::string heroesMap() {
    WireWriter w;
    w.i16(2);
    w.i16(1).i16(1);
    writeMap(w, 100001, "Hills");
    w.recordEnd(1, kFiller);
    w.i16(1).i16(1);
    writeMap(w, 2, "Coast");
    w.recordEnd();
    return w.bytes();
}

// Runs while the program's globals are initialised, before the tests. The chain stops at the first
// add that fails and leaves the later tables unregistered, which the first test catches. Table
// 7067 needs a lambda because a function passed by name loses its default arguments.
const bool registered = fixtures::add(7012, forces) && fixtures::add(7023, embattleTexts) &&
                        fixtures::add(7067, [] { return companions(); }) && fixtures::add(7072, bloodyFloors) &&
                        fixtures::add(7215, ordealMaps) && fixtures::add(7211, ordealQuiz) &&
                        fixtures::add(7205, bosses) && fixtures::add(7069, grades) && fixtures::add(7068, heroesMap);

}  // namespace

TEST(CampaignTables, ChaptersAndStages) {
    ASSERT_TRUE(registered);
    EXPECT_EQ(parse(7012, forces()), 0);
    const RmsForceData* data = RmsForceData::instance();
    const RmsForceInfo* first = data->getRmsForceInfoById(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->linkIds, "11#12#13");
    // text6 is written after the stages, far from the other texts, and short2 likewise.
    EXPECT_EQ(std::tie(first->name, first->text3, first->text4, first->text5, first->text6),
              std::make_tuple("Chapter 1", "f3", "f4", "f5", "f6"));
    EXPECT_EQ(std::tie(first->short1, first->short2), std::make_tuple(21, 25));
    ASSERT_EQ(first->rewards.size(), 3u);
    EXPECT_EQ(std::tie(first->rewards[0].rewardType, first->rewards[0].int1, first->rewards[0].short2),
              std::make_tuple(1, 500, 22));
    EXPECT_EQ(first->getRmsRewardTypeByType(1), 2);
    EXPECT_EQ(first->getRmsRewardTypeByType(2), 1);
    EXPECT_EQ(first->getRmsRewardTypeByType(3), 0);
    ASSERT_EQ(first->preForces1.size(), 1u);
    // Chapter 1 was written with 1 - 1 = 0 as its preceding chapter; the 0 is kept as an entry and
    // not dropped.
    EXPECT_EQ(first->preForces1[0].forceId, 0);
    EXPECT_TRUE(first->preForces2.empty());
    ASSERT_EQ(first->stages.size(), 3u);

    const RmsBuduiInfo* s = first->getRmsBuduiInfoById(12);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "Stage 12");
    EXPECT_EQ(std::tie(s->text2, s->picture, s->text4, s->text5, s->background),
              std::make_tuple("b2", "stage12", "b4", "b5", "bg12"));
    EXPECT_EQ(std::tie(s->byte1, s->byte2, s->byte3, s->byte4, s->byte5, s->byte6),
              std::make_tuple(201, 6, 7, 8, 9, 11));
    EXPECT_EQ(std::tie(s->short1, s->short2, s->short3, s->short4, s->short5, s->short6, s->short7),
              std::make_tuple(1, 2, 3, 4, 10, 12, 13));
    EXPECT_EQ(std::tie(s->int1, s->int2), std::make_tuple(100000, -5));
    ASSERT_EQ(s->disableLimitIds.size(), 2u);
    // The second entry comes after the filler of the first, so 32 here shows that the filler was
    // passed over.
    EXPECT_EQ(s->disableLimitIds[1].id, 32);
    ASSERT_EQ(s->totalDrops.size(), 1u);
    EXPECT_EQ(std::tie(s->totalDrops[0].itemId, s->totalDrops[0].text), std::make_tuple(101, "drop"));
    ASSERT_EQ(s->containBudui.size(), 1u);
    EXPECT_EQ(s->containBudui[0].buduiId, 112);
    // A chapter searches only its own stages: 21 exists, but in chapter 2.
    EXPECT_EQ(first->getRmsBuduiInfoById(21), nullptr);
    // Stage 32 is the last one in the table, so finding it shows that the reader stayed in step
    // through all three chapters.
    EXPECT_NE(data->getRmsForceInfoById(3)->getRmsBuduiInfoById(32), nullptr);
}

TEST(CampaignTables, LinkLookupsReadTheJoinedIds) {
    parse(7012, forces());
    const RmsForceData* data = RmsForceData::instance();
    struct Case {
        int16_t linkId;
        int16_t forceIdOfChapter;  // the chapter's first listed id
        int16_t chapter;           // 0: none
    };
    // 13 is in "11#12#13", so the answer is that chapter's first id, 11. 0 finds chapter 2 through
    // its middle part. 1 finds nothing although "11" begins with it and a chapter has that id:
    // whole parts are compared, and chapter ids play no part.
    const Case cases[] = {{13, 11, 1}, {11, 11, 1}, {23, 21, 2}, {0, 21, 2}, {32, 31, 3}, {14, 0, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(data->getRmsForceIdByLinkId(c.linkId), c.forceIdOfChapter) << c.linkId;
        const RmsForceInfo* chapter = data->getRmsForceInfoByLinkId(c.linkId);
        EXPECT_EQ(chapter ? chapter->forceId : 0, c.chapter) << c.linkId;
    }
    // The chapter one of whose parts reads as 0 is left out; the argument plays no part.
    for (char type : {'\0', 'x'}) {
        std::vector<const RmsForceInfo*> chosen = data->getRmsForceInfoByType(type);
        // Chapters 1 and 3 remain, in table order.
        ASSERT_EQ(chosen.size(), 2u);
        EXPECT_EQ(chosen[0]->forceId, 1);
        EXPECT_EQ(chosen[1]->forceId, 3);
    }
}

TEST(CampaignTables, EmbattleTextsAndCompanions) {
    EXPECT_EQ(parse(7023, embattleTexts()), 0);
    EXPECT_EQ(RmsEmbattleData::instance()->count, 1);
    RmsEmbattleInfo e = RmsEmbattleData::instance()->getRmsEmbattleInfoById(5);
    EXPECT_EQ(std::tie(e.text1, e.text2, e.text3), std::make_tuple("e1", "e2", "e3"));
    // This lookup answers with an object and not a pointer, so a missing id shows as empty texts
    // instead of nullptr.
    EXPECT_TRUE(RmsEmbattleData::instance()->getRmsEmbattleInfoById(6).text1.empty());

    EXPECT_EQ(parse(7067, companions()), 0);
    const CastraData* data = CastraData::instance();
    const CastraTypeInfo* type = data->getCastraTypeInfoByType(2);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(std::tie(type->text1, type->text6), std::make_tuple("c1", "c6"));
    const CastraTypeToLvInfo* lv = data->getCastraTypeInfoToLvInfo(type, 2);
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(std::tie(lv->text1, lv->text6), std::make_tuple("lv2", "x6"));
    EXPECT_EQ(data->getCastraTypeInfoToLvInfo(type, 3), nullptr);
    // A null type is allowed and answers nullptr, so the result of a failed type lookup can be
    // passed straight on.
    EXPECT_EQ(data->getCastraTypeInfoToLvInfo(nullptr, 1), nullptr);
    const CastratoLvInfo* level = data->getCastraLvInfoToLv(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(std::tie(level->short2, level->int1), std::make_tuple(7, 800));
    // Each type has a level 2, but the separate level list holds only level 1, and that is the one
    // searched here.
    EXPECT_EQ(data->getCastraLvInfoToLv(2), nullptr);

    // Types are found whatever the length of the level list.
    for (int levels : {0, 1, 5}) {
        // Type 3 lies beyond a level list of 0 or 1 entries, so a search bounded by the wrong list
        // would miss it. With 5 levels such a search would run past the three types when asked for
        // type 4.
        EXPECT_EQ(parse(7067, companions(3, levels)), 0);
        ASSERT_NE(CastraData::instance()->getCastraTypeInfoByType(3), nullptr) << levels;
        EXPECT_EQ(CastraData::instance()->getCastraTypeInfoByType(4), nullptr);
    }
}

TEST(CampaignTables, BloodyFloorsOrdealsAndBosses) {
    EXPECT_EQ(parse(7072, bloodyFloors()), 0);
    const RmsBloodyBattleInfo* floor = RmsBloodyBattleData::instance()->getRmsBloodyBattleInfoByFloorID(4);
    ASSERT_NE(floor, nullptr);
    const RmsBloodyArmyInfo* army = floor->getRmsBloodyArmyInfoByBloodyId(41);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(std::tie(army->short2, army->short3, army->short4, army->int1), std::make_tuple(1, 2, 3, 4000));
    // An entry whose numbers are all 0 is still an entry and is found by its id.
    EXPECT_NE(floor->getRmsBloodyArmyInfoByBloodyId(42), nullptr);
    const RmsBloodyAdditionInfo* bonus = floor->getRmsBloodyAdditionInfoByBonusId(51);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(std::tie(bonus->short2, bonus->short3, bonus->short4, bonus->int1), std::make_tuple(5, 6, 7, -8));
    // 41 is an army's id, so the bonus lookup must not find it.
    EXPECT_EQ(floor->getRmsBloodyAdditionInfoByBonusId(41), nullptr);
    EXPECT_EQ(RmsBloodyBattleData::instance()->getRmsBloodyBattleInfoByFloorID(5), nullptr);

    EXPECT_EQ(parse(7215, ordealMaps()), 0);
    const RmsGoOrdealMapInfo* map = RmsGoOrdealData::instance()->getOrdealMapInfoByMapTypeID(80001);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::tie(map->text1, map->text2, map->text3, map->text4), std::make_tuple("Desert", "o2", "o3", "o4"));
    EXPECT_EQ(map->int1, 9);
    const RmsGoOrdealInfo* grid = map->getOrdealInfoByGridID(1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(std::tie(grid->int2, grid->int3, grid->text5, grid->byte1), std::make_tuple(2, 3, "grid", -4));
    // The other fields of this grid are zero or empty; only the wide id tells whether it was read
    // whole.
    EXPECT_NE(map->getOrdealInfoByGridID(70000), nullptr);
    EXPECT_EQ(RmsGoOrdealData::instance()->getOrdealMapInfoByMapTypeID(80002), nullptr);

    EXPECT_EQ(parse(7211, ordealQuiz()), 0);
    const RmsGoOrdealQuestionData* quiz = RmsGoOrdealQuestionData::instance();
    EXPECT_EQ(quiz->text, "quiz text");
    const RmsGoOrdealQuestionInfo* q = quiz->getOrdealQuestionInfoByQuestionID(90001);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text1, "Capital?");
    ASSERT_NE(q->getRmsGoOrdealAnswerInfoAnswerID(2), nullptr);
    EXPECT_EQ(std::tie(q->getRmsGoOrdealAnswerInfoAnswerID(2)->text1, q->getRmsGoOrdealAnswerInfoAnswerID(2)->byte1),
              std::make_tuple("South", 1));
    // The question has answers 1 and 2 only, so the search must end with nullptr and not with the
    // last answer.
    EXPECT_EQ(q->getRmsGoOrdealAnswerInfoAnswerID(3), nullptr);

    EXPECT_EQ(parse(7205, bosses()), 0);
    const RmsBossInfo* boss = RmsBossData::instance()->getRmsBossInfoById(6);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(std::tie(boss->text1, boss->text2, boss->short1), std::make_tuple("Dragon", "d2", 60));
    ASSERT_EQ(boss->restrictions.size(), 1u);
    EXPECT_EQ(std::tie(boss->restrictions[0].int1, boss->restrictions[0].text1), std::make_tuple(70, "no bows"));
    EXPECT_EQ(RmsBossData::instance()->getRmsBossInfoById(7), nullptr);
}

TEST(CampaignTables, GradesAndHeroMap) {
    EXPECT_EQ(parse(7069, grades()), 0);
    // Read as a signed byte the key would be -56 and this lookup would find nothing.
    const RmsSwordInfo* s = RmsSwordData::instance()->getInfoByFightingScoreType(200);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::tie(s->text1, s->text2, s->byte1), std::make_tuple("S", "s2", 1));
    EXPECT_EQ(RmsSwordData::instance()->getInfoByFightingScoreType(1)->text1, "A");
    EXPECT_EQ(RmsSwordData::instance()->getInfoByFightingScoreType(2), nullptr);

    EXPECT_EQ(parse(7068, heroesMap()), 0);
    const RmsHeroesMapData* data = RmsHeroesMapData::instance();
    // The map's id comes first and the type's id second; both must match.
    const RmsHeroesMapInfo* hills = data->getRmsHeroesMapInfoById(100001, 1);
    ASSERT_NE(hills, nullptr);
    EXPECT_EQ(std::tie(hills->text1, hills->text2, hills->text3), std::make_tuple("Hills", "h2", "h3"));
    EXPECT_EQ(hills->values, (std::vector<int32_t>{10, 20}));
    // The table's bytes hold no value for these two, so they must stay at 0.
    EXPECT_EQ(std::tie(hills->int1, hills->int2), std::make_tuple(0, 0));
    const RmsMapEffectInfo* fx = hills->getRmsMapEffectInfoInfoById(5);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(std::tie(fx->short2, fx->text1, fx->text2, fx->short3), std::make_tuple(6, "fx", "fx2", 7));
    EXPECT_EQ(hills->getRmsMapEffectInfoInfoById(6), nullptr);
    // Only the first type entry with the type id is searched.
    EXPECT_EQ(data->getRmsHeroesMapInfoById(2, 1), nullptr);
    // The map exists, but no entry has type id 2, so the map's id alone is not enough.
    EXPECT_EQ(data->getRmsHeroesMapInfoById(100001, 2), nullptr);
}
