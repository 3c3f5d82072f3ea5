// City, text, help and level tables.
#include <gtest/gtest.h>

#include <tuple>

#include "TableFixtures.h"
#include "game/data/RankTypeData.h"
#include "game/data/RmsActivationData.h"
#include "game/data/RmsBuildListData.h"
#include "game/data/RmsBuildTypeData.h"
#include "game/data/RmsDesData.h"
#include "game/data/RmsGameHelpData.h"
#include "game/data/RmsHelpData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/RmsNovGuideData.h"
#include "game/data/RmsScreenModelData.h"
#include "game/data/RmsScreenTipsData.h"
#include "game/data/RmsServiceMessageData.h"

using fixtures::kFiller;
using fixtures::parse;
using wire::WireWriter;

namespace {

// Builds the body with two tables back to back: the building types, then the buildings that refer
// to them by type id. Both have to be read in this order, because the second count follows
// directly on the last type's end marker.
std::string buildings() {
    WireWriter w;
    w.i16(2);
    // The links are a nested list: the count 2 is followed by two link records, ids 3 and 250,
    // each with its own end marker. The type's plate flag (1) and the type's own marker come only
    // after them.
    w.i16(1).wstr("Palace").wstr("b1").wstr("Not built yet").i16(2).u8(3).recordEnd(1, kFiller).u8(250).recordEnd();
    w.u8(1).recordEnd(2, kFiller);
    // No linked screen models: the plate flag follows the count.
    w.i16(2).wstr("Market").wstr("b2").wstr("").i16(0).u8(0).recordEnd();
    // The order is id 7, name, type id 2, slot 13. The type id points at Market, the second type
    // above.
    w.i16(1).i16(7).wstr("West gate").i16(2).i16(13).recordEnd(1, kFiller);
    return w.bytes();
}

// Model ids are single bytes, and 200 is used because it only survives an unsigned read; as a
// signed byte it would be -56. The bar inside the unlock text is part of the text and is expected
// back unchanged.
std::string screenModels() {
    WireWriter w;
    w.i16(2).u8(5).wstr("Arena").wstr("a2").u8(27).u8(0).wstr("Unlocks at|level 20").recordEnd(1, kFiller);
    w.u8(200).wstr("Hidden").wstr("").u8(108).u8(1).wstr("").recordEnd();
    return w.bytes();
}

std::string titles() {
    WireWriter w;
    w.i16(1).i16(3).wstr("Marquis").u8(2).recordEnd(2, kFiller);
    return w.bytes();
}

// Four tables share this body. The help entries and screen tips carry a count and end markers,
// while the activation and service texts at the end are bare strings with neither.
std::string texts() {
    WireWriter w;
    w.i16(1).wstr("h1").wstr("h2").recordEnd(1, kFiller);
    // Only the middle tip carries extra bytes, so "tip three" comes out right only if they are
    // passed over.
    w.i16(3).wstr("tip one").recordEnd().wstr("tip two").recordEnd(2, kFiller).wstr("tip three").recordEnd();
    w.wstr("activation").wstr("service");
    return w.bytes();
}

// Guides nest like the building links: each text has an end marker and so does the guide around
// it. Guide 9 has a text count of 0, so its end marker follows the count at once. One text for the
// whole table closes the body.
std::string guides() {
    WireWriter w;
    w.i16(2).i16(1).i16(2).wstr("first bubble").recordEnd(1, kFiller).wstr("second bubble").recordEnd();
    w.recordEnd(1, kFiller);
    w.i16(9).i16(0).recordEnd();
    w.wstr("guide text");
    return w.bytes();
}

// Module 20 is listed by the second and the third page.
std::string helpPages() {
    WireWriter w;
    w.i16(3);
    // A page holds a '#'-separated list of module ids, its title, a text, and then its tips; each
    // tip starts with an id list of its own.
    w.wstr("1#2").wstr("City").wstr("p1").i16(1).wstr("5").wstr("t").wstr("").recordEnd().recordEnd(1, kFiller);
    w.wstr("10#20#30").wstr("Heroes").wstr("p2").i16(3);
    // Id 8 is listed by the first tip here and again by the third, which gives the tip lookup a
    // duplicate to decide on.
    w.wstr("7#8").wstr("first").wstr("").recordEnd(1, kFiller);
    w.wstr("9").wstr("second").wstr("").recordEnd();
    w.wstr("8#40").wstr("third").wstr("").recordEnd();
    w.recordEnd();
    w.wstr("20").wstr("More heroes").wstr("p3").i16(0).recordEnd();
    return w.bytes();
}

// The ranking type 129 does not fit a signed byte, where it would read as -127.
std::string rankKinds() {
    WireWriter w;
    w.i16(1).u8(129).wstr("r1").wstr("r2").wstr("r3").recordEnd(1, kFiller);
    return w.bytes();
}

// The numbers in level 1 all differ, so two fields read in the wrong order show up in the test.
// Level 2 is mostly zeros and empty texts but has the unlock text that level 1 lacks.
std::string levels() {
    WireWriter w;
    w.i16(2);
    w.i16(1).i16(2).i32(300).i16(10).i16(20).i32(400).i16(3).i32(500).wstr("Novice").i16(-1).i16(6).i16(-1);
    w.wstr("").recordEnd(2, kFiller);
    w.i16(2).i16(0).i32(0).i16(11).i16(21).i32(0).i16(0).i32(0).wstr("").i16(-1).i16(0).i16(-1);
    w.wstr("Arena").recordEnd();
    return w.bytes();
}

// Runs while the program's static data is set up. The builders are passed as functions, not as
// finished bodies, and the && chain makes the flag false as soon as one add fails; the first test
// asserts it.
const bool registered = fixtures::add(7006, buildings) && fixtures::add(7007, screenModels) &&
                        fixtures::add(7008, titles) && fixtures::add(7014, texts) && fixtures::add(7048, guides) &&
                        fixtures::add(7208, helpPages) && fixtures::add(7065, rankKinds) &&
                        fixtures::add(7071, levels);

}  // namespace

TEST(CityTables, BuildingTypesAndBuildings) {
    ASSERT_TRUE(registered);
    EXPECT_EQ(parse(7006, buildings()), 0);
    const RmsBuildTypeData* types = RmsBuildTypeData::instance();
    EXPECT_EQ(types->count, 2);
    const RmsBuildTypeInfo* palace = types->getRmsBuildTypeInfoById(1);
    ASSERT_NE(palace, nullptr);
    // std::tie holds references to the fields, so one comparison covers all three without copying
    // them.
    EXPECT_EQ(std::tie(palace->name, palace->picture, palace->lockedTip),
              std::make_tuple("Palace", "b1", "Not built yet"));
    EXPECT_EQ(palace->linkCount, 2);
    // The size is asserted, not just expected, because the next line indexes the second link and
    // must not run on a shorter list.
    ASSERT_EQ(palace->links.size(), 2u);
    // A signed read of the link id would give -6 here.
    EXPECT_EQ(palace->links[1].screenModelId, 250);
    EXPECT_EQ(palace->plateFlag, 1);
    const RmsBuildTypeInfo* market = types->getRmsBuildTypeInfoById(2);
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->linkCount, 0);
    EXPECT_EQ(market->plateFlag, 0);
    EXPECT_EQ(types->getRmsBuildTypeInfoById(3), nullptr);

    const RmsBuildListData* list = RmsBuildListData::instance();
    EXPECT_EQ(list->count, 1);
    const RmsBuildListInfo* gate = list->getRmsBuildListInfoById(7);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(std::tie(gate->name, gate->typeId, gate->slot), std::make_tuple("West gate", 2, 13));
    // Id 1 exists among the types but not among the buildings, so the two tables must not share
    // their records.
    EXPECT_EQ(list->getRmsBuildListInfoById(1), nullptr);
}

TEST(CityTables, ScreenModelsTitlesAndTexts) {
    EXPECT_EQ(parse(7007, screenModels()), 0);
    const RmsScreenModelData* models = RmsScreenModelData::instance();
    EXPECT_EQ(models->count, 2);
    const RmsScreenModelInfo* arena = models->getRmsScreenModelInfoById(5);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(std::tie(arena->text1, arena->text2, arena->unlockText),
              std::make_tuple("Arena", "a2", "Unlocks at|level 20"));
    EXPECT_EQ(std::tie(arena->moduleId, arena->hidden), std::make_tuple(27, 0));
    // The null check has to stop the test here, since the next line dereferences the same lookup.
    ASSERT_NE(models->getRmsScreenModelInfoById(200), nullptr);
    EXPECT_EQ(models->getRmsScreenModelInfoById(200)->hidden, 1);
    EXPECT_EQ(models->getRmsScreenModelInfoById(6), nullptr);

    EXPECT_EQ(parse(7008, titles()), 0);
    const RmsDesInfo* title = RmsDesData::instance()->getRmsDesInfoById(3);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::tie(title->text1, title->byte1), std::make_tuple("Marquis", 2));
    EXPECT_EQ(RmsDesData::instance()->count, 1);
    EXPECT_EQ(RmsDesData::instance()->getRmsDesInfoById(4), nullptr);

    EXPECT_EQ(parse(7014, texts()), 0);
    ASSERT_EQ(RmsHelpData::instance()->entries.size(), 1u);
    EXPECT_EQ(RmsHelpData::instance()->entries[0].text2, "h2");
    // Comparing whole deques checks number and order of the tips together.
    EXPECT_EQ(RmsScreenTipsData::instance()->tips, (std::deque<std::string>{"tip one", "tip two", "tip three"}));
    EXPECT_EQ(RmsActivationData::instance()->text, "activation");
    EXPECT_EQ(RmsServiceMessageData::instance()->text, "service");
}

TEST(CityTables, TutorialTexts) {
    EXPECT_EQ(parse(7048, guides()), 0);
    const RmsNovGuideData* data = RmsNovGuideData::instance();
    // This text lies behind every nested record, so it is right only if both guides, including the
    // empty one, were read to their exact end.
    EXPECT_EQ(data->text, "guide text");
    const RmsNovGuideInfo* guide = data->getRmsRmsNovGuideInfoById(1);
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->texts.size(), 2u);
    EXPECT_EQ(guide->texts[0].text, "first bubble");
    EXPECT_EQ(guide->texts[1].text, "second bubble");
    ASSERT_NE(data->getRmsRmsNovGuideInfoById(9), nullptr);
    // A guide without texts is still a record: the lookup gives a non-null guide with an empty
    // list, unlike the unknown id 2 below.
    EXPECT_TRUE(data->getRmsRmsNovGuideInfoById(9)->texts.empty());
    EXPECT_EQ(data->getRmsRmsNovGuideInfoById(2), nullptr);
}

TEST(CityTables, HelpLookupSetsTheCurrentPage) {
    EXPECT_EQ(parse(7208, helpPages()), 0);
    // The pointer is not const because the test writes currentIndex, which the page lookup also
    // changes as a side effect.
    RmsGameHelpData* data = RmsGameHelpData::instance();
    EXPECT_EQ(data->currentIndex, 0);
    struct Case {
        int moduleId;
        const char* title;  // null: no page
        int currentIndex;
    };
    const Case cases[] = {
        {20, "Heroes", 1},  // on the second and third pages: the second, index 1
        {2, "City", 0},
        {30, "Heroes", 1},
        {99, nullptr, 0},   // on no page: null, index back to 0
        {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        // 7 is an index that no case expects. A lookup that left the field alone, on a hit or on a
        // miss, would therefore fail the check at the end of the loop.
        data->currentIndex = 7;
        const RmsGameHelpInfo* page = data->getRmsGameHelpInfoById(c.moduleId);
        if (c.title) {
            ASSERT_NE(page, nullptr) << c.moduleId;
            EXPECT_EQ(page->title, c.title);
        } else {
            EXPECT_EQ(page, nullptr) << c.moduleId;
        }
        EXPECT_EQ(data->currentIndex, c.currentIndex) << c.moduleId;
    }

    const RmsGameHelpInfo* heroes = data->getRmsGameHelpInfoById(10);
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->text3, "p2");
    ASSERT_EQ(heroes->tips.size(), 3u);
    EXPECT_EQ(heroes->tips[1].text2, "second");
    EXPECT_EQ(heroes->getRmsTipsIndexById(7), 0);  // the first tip
    EXPECT_EQ(heroes->getRmsTipsIndexById(9), 1);
    EXPECT_EQ(heroes->getRmsTipsIndexById(8), 0);  // first tip that lists it
    EXPECT_EQ(heroes->getRmsTipsIndexById(40), 2);
    // An id on no tip gives 0, the same answer as a hit on the first tip, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(heroes->getRmsTipsIndexById(41), 0);  // on no tip
}

TEST(CityTables, RankKindsAndLevels) {
    EXPECT_EQ(parse(7065, rankKinds()), 0);
    const RankTypeInfo* kind = RankTypeData::instance()->getRankTypeInfoByRankingType(129);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(std::tie(kind->text1, kind->text2, kind->text3), std::make_tuple("r1", "r2", "r3"));
    // 129 without its top bit is 1, so this also shows that the type is compared in full.
    EXPECT_EQ(RankTypeData::instance()->getRankTypeInfoByRankingType(1), nullptr);

    EXPECT_EQ(parse(7071, levels()), 0);
    const RmsMartialInfo* one = RmsMartialData::instance()->getRmsMartialInfoByLevel(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::tie(one->short2, one->mainLevelLimit, one->heroLevelLimit, one->fightHeroCount, one->short6),
              std::make_tuple(2, 10, 20, 3, 6));
    EXPECT_EQ(std::tie(one->int1, one->int2, one->int3), std::make_tuple(300, 400, 500));
    EXPECT_EQ(one->text1, "Novice");
    // Level 1 was sent with an empty unlock text and level 2 with "Arena"; checking both shows
    // that each text stays with its own level.
    EXPECT_TRUE(one->unlockText.empty());
    ASSERT_NE(RmsMartialData::instance()->getRmsMartialInfoByLevel(2), nullptr);
    EXPECT_EQ(RmsMartialData::instance()->getRmsMartialInfoByLevel(2)->unlockText, "Arena");
    EXPECT_EQ(RmsMartialData::instance()->getRmsMartialInfoByLevel(3), nullptr);
}
