// Hero, soldier, method and skill tables.
#include <gtest/gtest.h>

#include <tuple>

#include "TableFixtures.h"
#include "game/data/CardData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RecruitData.h"
#include "game/data/RmsAdvancedData.h"
#include "game/data/RmsFosterModelData.h"
#include "game/data/RmsHeroMatchData.h"
#include "game/data/RmsNTAttackData.h"
#include "game/data/RmsNTGeneralData.h"
#include "game/data/RmsNTInfoData.h"
#include "game/data/RmsSkillData.h"
#include "game/data/RmsTrainModelData.h"
#include "game/data/ScienceData.h"

using fixtures::kFiller;
using fixtures::parse;
using wire::WireWriter;

namespace {

// Writes one general in wire order. The numbers differ from field to field so that a swapped pair
// is noticed, and the head image is derived from the id: 7 gives "head7". Note that stat1 (11)
// comes after the body image, well behind stat2 to stat4 (22, 33, 44).
void writeGeneral(WireWriter& w, int32_t id, const std::string& name, int16_t skip) {
    w.i32(id).wstr(name).wstr("head" + std::to_string(id)).i16(3).i16(-4).i8(5).wstr("g2").i8(6);
    w.i16(22).i16(33).i16(44).i8(7).i8(8).i8(9).wstr("body").i16(11).i16(-1).i32(98765).i16(-1).i32(4321);
    w.recordEnd(skip, kFiller);
}

// The second id, 100007, needs more than 16 bits, and the first name is made of multi-byte
// characters. The first record also ends with extra bytes, which the reader must pass to reach the
// second.
std::string generals() {
    WireWriter w;
    w.i16(2);
    writeGeneral(w, 7, "山川", 2);
    writeGeneral(w, 100007, "Cael", 0);
    return w.bytes();
}

// Texts and numbers alternate irregularly in this record, so one field read with the wrong width
// shifts all that follow. The numbered texts show which position each one came from.
std::string soldiers() {
    WireWriter w;
    w.i16(1).i16(3).wstr("s1").wstr("s2").i16(4).i16(5).wstr("pic").wstr("s4").wstr("s5").i16(6).wstr("s6");
    w.i16(7).wstr("s7").i16(8).i8(9).wstr("s8").wstr("s9").i8(10).i16(0).wstr("s10").recordEnd(1, kFiller);
    return w.bytes();
}

// Uses the id -4, the same value the generals carry as methodId, so ids here are signed. The texts
// m2 to m14 are numbered by position, with the name standing first.
std::string methods() {
    WireWriter w;
    w.i16(1).i16(-4).wstr("Whirl").wstr("m2").wstr("m3").wstr("m4").i8(1).i8(2).i16(3).i16(4).wstr("m5").i16(5);
    w.wstr("m6").i16(6).wstr("m7").i16(77).i8(8).wstr("m8").wstr("m9").i8(9).wstr("m10").wstr("m11").wstr("m12");
    w.i16(-1).i32(100000).i8(4).wstr("m13").i16(5).i16(-1).wstr("m14").recordEnd(2, kFiller);
    return w.bytes();
}

// One skill with two levels, plus a third row whose id is 50001 - 65536 = -15535. That id has the
// same low 16 bits as 50001, so a reader that cut ids to 16 bits could no longer tell the rows
// apart.
std::string skills() {
    WireWriter w;
    w.i16(3);
    w.i32(50001).i16(1).wstr("Fire I").wstr("k2").i32(1).i32(2).i32(3).i32(4).recordEnd(1, kFiller);
    w.i32(50001).i16(2).wstr("Fire II").wstr("").i32(5).i32(6).i32(7).i32(8).recordEnd();
    w.i32(50001 - 65536).i16(2).wstr("Low").wstr("").i32(0).i32(0).i32(0).i32(0).recordEnd();
    return w.bytes();
}

// Holds just the columns that vary between test rows; the builder below fills the remaining four
// numbers with the constants 2 to 5.
struct AdvancedRow {
    uint8_t kind, quality;
    int32_t weight;
    int8_t fixFlag;
};

// The count is sent as int16, so a list passed here must stay within 32,767 rows.
std::string advanced(const std::vector<AdvancedRow>& rows) {
    WireWriter w;
    w.i16(static_cast<int16_t>(rows.size()));
    for (const AdvancedRow& r : rows)
        w.u8(r.kind).u8(r.quality).i32(r.weight).i32(2).i32(3).i32(4).i32(5).i8(r.fixFlag).recordEnd(1, kFiller);
    return w.bytes();
}

// Kind 1 walks qualities 2 to 5; one kind-2 row and one kind-200 row sit between.
const std::vector<AdvancedRow> kAdvancedRows = {
    {1, 2, 10, 0}, {2, 3, 50, 0}, {1, 3, 20, 1}, {200, 4, 30, 0}, {1, 4, 30, 0}, {1, 5, 40, 1},
};

// Each hero carries a nested list of matches. The hero's own end marker follows the last match, so
// a match and its hero can both have extra bytes.
std::string heroMatches() {
    WireWriter w;
    w.i16(1).i32(100007).i16(2);
    w.i32(1).wstr("Brothers").wstr("+10%").i16(0).wstr("c").recordEnd(2, kFiller);
    w.i32(2).wstr("Rivals").wstr("").i16(0).wstr("").recordEnd();
    w.recordEnd(1, kFiller);
    return w.bytes();
}

// The second card has a negative id and otherwise only zeros and empty texts, the shortest form a
// record can take.
std::string cards() {
    WireWriter w;
    w.i16(2).i16(1).i16(2).wstr("Card").i16(3).i16(4).i16(5).i32(60000).wstr("c2").recordEnd(3, kFiller);
    w.i16(-2).i16(0).wstr("").i16(0).i16(0).i16(0).i32(0).wstr("").recordEnd();
    return w.bytes();
}

// One mode with two items nested in it. The item type is an unsigned byte (200 would be -56 if
// signed), while the byte just before the item count is signed and sent as -1.
std::string recruits() {
    WireWriter w;
    w.i16(1).i16(3).wstr("Tavern").i16(4).wstr("r2").wstr("r3").i8(-1).i16(2);
    w.i8(1).wstr("i1").i32(10).i32(20).wstr("i2").recordEnd(1, kFiller);
    w.u8(200).wstr("gold").i32(30).i32(40).wstr("").recordEnd();
    w.recordEnd(2, kFiller);
    return w.bytes();
}

// The first mode uses a different value in each field; the second is nearly all zeros and proves
// that the first one's extra bytes were skipped.
std::string trainModes() {
    WireWriter w;
    w.i16(2);
    w.i16(1).wstr("Normal").wstr("x1").u8(200).i16(2).i16(3).u8(4).i32(500).u8(5).u8(6).recordEnd(1, kFiller);
    w.i16(2).wstr("Hard").wstr("").u8(0).i16(0).i16(0).u8(0).i32(0).u8(0).u8(0).recordEnd();
    return w.bytes();
}

// Foster modes carry no separate id. The bytes are 1 and 250 before the text and 3 at the end,
// after the signed number -9.
std::string fosterModes() {
    WireWriter w;
    w.i16(1).u8(1).u8(250).wstr("Elixir").i16(-9).u8(3).recordEnd(2, kFiller);
    return w.bytes();
}

std::string sciences() {
    WireWriter w;
    w.i16(2).i16(10).wstr("Smithing").wstr("+atk").recordEnd(1, kFiller).i16(11).wstr("Farming").wstr("").recordEnd();
    return w.bytes();
}

// Three tables in one body, each with its own count: generals, attack values and intro texts. They
// end up in three different singletons, so one parse fills all of them.
std::string introGenerals() {
    WireWriter w;
    w.i16(2).i32(100001).i16(1).i16(2).i16(3).recordEnd(1, kFiller).i32(100002).i16(4).i16(5).i16(6).recordEnd();
    w.i16(1).i32(-77).recordEnd(2, kFiller);
    w.i16(2).wstr("intro a").recordEnd().wstr("intro b").recordEnd(1, kFiller);
    return w.bytes();
}

// Evaluated during static initialisation, and it stops at the first add that returns false. The
// lambda is needed because advanced() takes its rows as an argument, whereas the other builders
// can be passed as they are.
const bool registered =
    fixtures::add(7013, generals) && fixtures::add(7028, soldiers) && fixtures::add(7029, methods) &&
    fixtures::add(7207, skills) && fixtures::add(7213, [] { return advanced(kAdvancedRows); }) &&
    fixtures::add(7070, heroMatches) && fixtures::add(7201, cards) && fixtures::add(7202, recruits) &&
    fixtures::add(7027, trainModes) && fixtures::add(7034, fosterModes) && fixtures::add(7011, sciences) &&
    fixtures::add(7026, introGenerals);

}  // namespace

TEST(HeroTables, Generals) {
    ASSERT_TRUE(registered);
    EXPECT_EQ(parse(7013, generals()), 0);
    const RMSAction7013* data = RMSAction7013::instance();
    const GenarlInfo* g = data->getRmsGenarlInfoById(7);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "山川");
    EXPECT_EQ(g->headImage, "head7");
    EXPECT_EQ(g->soldierId, 3);
    // The method id is signed and keeps its negative value.
    EXPECT_EQ(g->methodId, -4);
    EXPECT_EQ(g->kind, 5);
    EXPECT_EQ(g->text2, "g2");
    EXPECT_EQ(g->quality, 6);
    EXPECT_EQ(g->stat2, 22);
    EXPECT_EQ(g->stat3, 33);
    EXPECT_EQ(g->stat4, 44);
    EXPECT_EQ(g->byte1, 7);
    EXPECT_EQ(g->byte2, 8);
    EXPECT_EQ(g->byte3, 9);
    EXPECT_EQ(g->bodyImage, "body");
    // Sent after the body image, so it is right only if the three bytes and that text were read
    // with their proper widths.
    EXPECT_EQ(g->stat1, 11);
    EXPECT_EQ(g->power, 98765);
    EXPECT_EQ(g->spiritValue, 4321);
    // The owner and the hit points are not part of this table; both must still have their default
    // 0 after the parse.
    EXPECT_EQ(g->ownerId, 0);
    EXPECT_EQ(g->hp, 0);
    // The definition id takes its full width.
    ASSERT_NE(data->getRmsGenarlInfoById(100007), nullptr);
    EXPECT_EQ(data->getRmsGenarlInfoById(100007)->name, "Cael");
    // 100007 - 65536 is 34471. A lookup that compared only the low 16 bits would find Cael under
    // this id as well.
    EXPECT_EQ(data->getRmsGenarlInfoById(100007 - 65536), nullptr);
}

TEST(HeroTables, SoldiersAndMethods) {
    EXPECT_EQ(parse(7028, soldiers()), 0);
    const SoldierInfo* s = RMSAction7028::instance()->getRmsSoldierInfoById(3);
    ASSERT_NE(s, nullptr);
    // All ten texts are compared in one go, in the order in which they were written; std::tie
    // takes references, so nothing is copied.
    EXPECT_EQ(std::tie(s->text1, s->text2, s->picture, s->text4, s->text5, s->text6, s->text7, s->text8, s->text9,
                       s->text10),
              std::make_tuple("s1", "s2", "pic", "s4", "s5", "s6", "s7", "s8", "s9", "s10"));
    EXPECT_EQ(std::tie(s->roleType, s->short2, s->short3, s->short4, s->short5), std::make_tuple(4, 5, 6, 7, 8));
    EXPECT_EQ(s->byte1, 9);
    EXPECT_EQ(s->byte2, 10);
    EXPECT_EQ(RMSAction7028::instance()->getRmsSoldierInfoById(4), nullptr);

    EXPECT_EQ(parse(7029, methods()), 0);
    // The lookup takes the negative id as sent.
    const MethodInfo* m = RMSAction7029::instance()->getRmsMethodInfoById(-4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Whirl");
    EXPECT_EQ(std::tie(m->text2, m->text3, m->text4, m->text5, m->text6, m->text7, m->text8, m->text9, m->text10,
                       m->text11, m->text12, m->text13, m->text14),
              std::make_tuple("m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12", "m13", "m14"));
    // The fields are grouped by type here, not by wire position: byte3 (8) and byte4 (9) lie far
    // behind byte1 and byte2, and kind (4) comes after the 32-bit number.
    EXPECT_EQ(std::tie(m->byte1, m->byte2, m->byte3, m->byte4, m->kind), std::make_tuple(1, 2, 8, 9, 4));
    EXPECT_EQ(std::tie(m->short1, m->short2, m->short3, m->short4, m->iconId, m->quality),
              std::make_tuple(3, 4, 5, 6, 77, 5));
    EXPECT_EQ(m->int1, 100000);
}

TEST(HeroTables, SkillLevels) {
    EXPECT_EQ(parse(7207, skills()), 0);
    const RmsSkillData* data = RmsSkillData::instance();
    // Id and level form the key together. Both rows of 50001 must stay reachable, and level 3,
    // which was not sent, gives null even though the id is known.
    const RmsSkillInfo* s = data->getRmsSkillInfoByIdAndLv(50001, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text1, "Fire II");
    EXPECT_EQ(std::tie(s->int1, s->int2, s->int3, s->int4), std::make_tuple(5, 6, 7, 8));
    ASSERT_NE(data->getRmsSkillInfoByIdAndLv(50001, 1), nullptr);
    EXPECT_EQ(data->getRmsSkillInfoByIdAndLv(50001, 1)->text2, "k2");
    EXPECT_EQ(data->getRmsSkillInfoByIdAndLv(50001, 3), nullptr);
    // Has the same level as "Fire II" and the same low 16 bits in its id, so only the full 32-bit
    // comparison separates the two.
    EXPECT_EQ(data->getRmsSkillInfoByIdAndLv(50001 - 65536, 2)->text1, "Low");
}

TEST(HeroTables, AdvancedRows) {
    EXPECT_EQ(parse(7213, advanced(kAdvancedRows)), 0);
    const RmsAdvancedData* data = RmsAdvancedData::instance();
    // Kind 200 is above the signed byte range, so the row is found only if the kind stays unsigned
    // from the wire to the comparison.
    const RmsAdvancedInfo* row = data->getRmsAdvancedInfoBy(200, 4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->weight, 30);
    EXPECT_EQ(std::tie(row->int2, row->int3, row->int4, row->int5), std::make_tuple(2, 3, 4, 5));
    EXPECT_EQ(data->getRmsAdvancedInfoBy(1, 5)->fixFlag, 1);
    // Kind 2 has a row of quality 3 only, and quality 2 exists only for kind 1. Both parts of the
    // key have to match the same row.
    EXPECT_EQ(data->getRmsAdvancedInfoBy(2, 2), nullptr);
}

// (kind, minQuality, roll) -> quality over kAdvancedRows. Kind-1 sums from
// quality 2: 10, 30 (fixed), 60, 100 (fixed).
TEST(HeroTables, AdvancedQualityRoll) {
    // The return value is not checked here, as the test above already does that for the same body.
    parse(7213, advanced(kAdvancedRows));
    const RmsAdvancedData* data = RmsAdvancedData::instance();
    struct Case {
        uint8_t kind, minQuality;
        int roll;
        int expected;
    };
    // The rolls lie on both sides of each running sum: 9 and 10 around 10, 29 and 30 around 30, 59
    // and 60 around 60. A roll equal to the sum therefore belongs to the next row. With minimum 4
    // the sums start again as 30 and 70, so roll 30 moves on to the row of quality 5.
    const Case cases[] = {
        {9, 3, 0, 3},     // no row of the kind: minQuality
        {1, 2, 0, 3},     // ends at the first row: 2 + 1 = 3, only one above minQuality
        {1, 2, 9, 3},     // still the first row
        {1, 2, 10, 3},    // the fixed row of quality 3: max(3, 3)
        {1, 2, 29, 3},
        {1, 2, 30, 4},    // quality 4 (unfixed): result was raised to 3 by the fixed row, 4 + 1 = 5 is 3 above 2
        {1, 2, 59, 4},
        {1, 2, 60, 5},    // the fixed row of quality 5
        {1, 2, 1000, 5},  // no row ends the walk: the last fixed row raised the result to 5
        {1, 4, 0, 5},     // rows below 4 are left out: quality 4 ends at once, 5 is one above 4
        {1, 4, 30, 5},    // the fixed row of quality 5
        {1, 5, 39, 5},
        {1, 5, 40, 5},
        {1, 2, -1, 3},    // a negative roll ends at the first row
        {200, 4, 0, 5},   // kind compared as an unsigned byte
    };
    // The message casts the two bytes to int, because a stream would print a uint8_t as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(data->getRmsAdvancedQuality(c.kind, c.minQuality, c.roll), c.expected)
            << "kind " << int(c.kind) << " min " << int(c.minQuality) << " roll " << c.roll;

    // Out of table order: a fixed row of quality 5 raises the result before a
    // row of quality 3 ends the walk.
    parse(7213, advanced({{1, 5, 10, 1}, {1, 3, 10, 1}, {1, 4, 10, 1}, {1, 3, 10, 0}}));
    // Fetched again after the new parse, so that the checks below do not rest on the earlier
    // pointer.
    data = RmsAdvancedData::instance();
    // The sums are now 10, 20, 30 and 40. Roll 10 passes the first row, which has raised the
    // result to 5, and ends at the second, a fixed row of quality 3.
    EXPECT_EQ(data->getRmsAdvancedQuality(1, 2, 10), 5);  // fixed: the larger of result 5 and quality 3
    // Roll 35 lies between 30 and 40 and ends at the fourth row, the only unfixed one.
    EXPECT_EQ(data->getRmsAdvancedQuality(1, 2, 35), 3);  // unfixed, result 5 above the row: the row's quality
    EXPECT_EQ(data->getRmsAdvancedQuality(1, 2, 5), 5);   // the first row, fixed

    // Quality 255 + 1 is kept to 8 bits.
    parse(7213, advanced({{1, 255, 10, 0}}));
    // Roll 0 is below the weight 10, so the walk ends at this single unfixed row; 255 + 1 = 256,
    // whose low 8 bits are 0.
    EXPECT_EQ(RmsAdvancedData::instance()->getRmsAdvancedQuality(1, 254, 0), 0);
}

TEST(HeroTables, HeroKarmaAndCards) {
    EXPECT_EQ(parse(7070, heroMatches()), 0);
    const RmsHeroMatchInfo* hero = RmsHeroMatchData::instance()->getHeroMatchInfoByGeneralId(100007);
    ASSERT_NE(hero, nullptr);
    // The size is asserted before the matches are looked up and dereferenced.
    ASSERT_EQ(hero->matches.size(), 2u);
    const RmsMatchHeroInfo* m = hero->getMatchInfoByPerfectId(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::tie(m->text1, m->text2, m->text3), std::make_tuple("Brothers", "+10%", "c"));
    EXPECT_EQ(hero->getMatchInfoByPerfectId(2)->text1, "Rivals");
    EXPECT_EQ(hero->getMatchInfoByPerfectId(3), nullptr);
    // Only general 100007 has a match list. Another general gives null, so callers have to check
    // before asking for a match.
    EXPECT_EQ(RmsHeroMatchData::instance()->getHeroMatchInfoByGeneralId(7), nullptr);

    EXPECT_EQ(parse(7201, cards()), 0);
    const CardInfo* c = CardData::instance()->getCardInfo(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::tie(c->short2, c->short3, c->short4, c->short5), std::make_tuple(2, 3, 4, 5));
    EXPECT_EQ(c->text1, "Card");
    EXPECT_EQ(c->int1, 60000);
    EXPECT_EQ(c->text2, "c2");
    // General and skills are not sent with the card table, so both must still be empty after the
    // parse.
    EXPECT_EQ(c->generalId, 0);
    EXPECT_TRUE(c->skills.empty());
    EXPECT_NE(CardData::instance()->getCardInfo(-2), nullptr);
    EXPECT_EQ(CardData::instance()->getCardInfo(3), nullptr);
}

TEST(HeroTables, RecruitTrainingAndFostering) {
    EXPECT_EQ(parse(7202, recruits()), 0);
    ASSERT_EQ(RecruitData::instance()->modes.size(), 1u);
    const RecruitInfo& mode = RecruitData::instance()->modes[0];
    EXPECT_EQ(mode.modeId, 3);
    EXPECT_EQ(std::tie(mode.text1, mode.text2, mode.text3), std::make_tuple("Tavern", "r2", "r3"));
    EXPECT_EQ(mode.short2, 4);
    // This byte is signed, unlike the item type looked up next, for which 200 must stay 200.
    EXPECT_EQ(mode.byte1, -1);
    const RecruitItemInfo* gold = mode.getRecruitItemInfoByItemType(200);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(std::tie(gold->int1, gold->int2), std::make_tuple(30, 40));
    EXPECT_EQ(mode.getRecruitItemInfoByItemType(1)->text2, "i2");
    EXPECT_EQ(mode.getRecruitItemInfoByItemType(2), nullptr);

    EXPECT_EQ(parse(7027, trainModes()), 0);
    EXPECT_EQ(RmsTrainModelData::instance()->count, 2);
    // The training lookup gives a record and not a pointer, so the result is copied and needs no
    // null check.
    RmsTrainModelInfo normal = RmsTrainModelData::instance()->getRmsTrainModelInfoById(1);
    EXPECT_EQ(std::tie(normal.text1, normal.text2), std::make_tuple("Normal", "x1"));
    EXPECT_EQ(std::tie(normal.byte1, normal.byte2, normal.byte3, normal.byte4), std::make_tuple(200, 4, 5, 6));
    EXPECT_EQ(std::tie(normal.short2, normal.short3, normal.int1), std::make_tuple(2, 3, 500));
    // A miss is recognised by its content: mode id 0 and empty texts stand where other lookups
    // would return null.
    RmsTrainModelInfo none = RmsTrainModelData::instance()->getRmsTrainModelInfoById(9);
    EXPECT_EQ(none.modeId, 0);
    EXPECT_TRUE(none.text1.empty());

    EXPECT_EQ(parse(7034, fosterModes()), 0);
    ASSERT_EQ(RmsFosterModelData::instance()->modes.size(), 1u);
    const RmsFosterModelInfo& f = RmsFosterModelData::instance()->modes[0];
    // 250 must come back as an unsigned byte; signed it would be -6.
    EXPECT_EQ(std::tie(f.byte1, f.byte2, f.byte3), std::make_tuple(1, 250, 3));
    EXPECT_EQ(f.text1, "Elixir");
    EXPECT_EQ(f.short1, -9);
}

TEST(HeroTables, SciencesAndIntroGenerals) {
    EXPECT_EQ(parse(7011, sciences()), 0);
    EXPECT_EQ(ScienceData::instance()->count, 2);
    ASSERT_NE(ScienceData::instance()->getScienceInfoByKjId(10), nullptr);
    EXPECT_EQ(ScienceData::instance()->getScienceInfoByKjId(10)->text2, "+atk");
    EXPECT_EQ(ScienceData::instance()->getScienceInfoByKjId(11)->text1, "Farming");
    // 12 is just past the last id sent, so it must not fall back to the nearest record.
    EXPECT_EQ(ScienceData::instance()->getScienceInfoByKjId(12), nullptr);

    EXPECT_EQ(parse(7026, introGenerals()), 0);
    // This singleton and the two checked below were all filled by the one parse above. Each size
    // is asserted first, because its elements are then read by index.
    const RmsNTGeneralData* generals = RmsNTGeneralData::instance();
    ASSERT_EQ(generals->generals.size(), 2u);
    EXPECT_EQ(generals->count, 2);
    EXPECT_EQ(generals->generals[1].generalId, 100002);
    EXPECT_EQ(std::tie(generals->generals[1].short1, generals->generals[1].short2, generals->generals[1].short3),
              std::make_tuple(4, 5, 6));
    ASSERT_EQ(RmsNTAttackData::instance()->values.size(), 1u);
    EXPECT_EQ(RmsNTAttackData::instance()->values[0].value, -77);
    ASSERT_EQ(RmsNTInfoData::instance()->texts.size(), 2u);
    // The last text of the last table, and so right only if the two tables before it ended where
    // they should.
    EXPECT_EQ(RmsNTInfoData::instance()->texts[1].text, "intro b");
}
