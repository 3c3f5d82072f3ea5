// Every table parser against its fixture, cut and garbled bodies.
#include <gtest/gtest.h>

#include <set>

#include "TableFixtures.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsForceData.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"

using wire::WireWriter;

TEST(TableParsers, EveryTableHasAFixtureThatParsesToItsEnd) {
    const auto& chain = CCRmsActionHelper::tableChain();
    EXPECT_EQ(std::set<int16_t>(chain.begin(), chain.end()).size(), 41u);
    for (int16_t id : chain) {
        auto fixture = fixtures::all().find(id);
        ASSERT_NE(fixture, fixtures::all().end()) << "no fixture for " << id;
        EXPECT_EQ(fixtures::parse(id, fixture->second()), 0) << id;
    }
    EXPECT_FALSE(CCRmsActionHelper::doAction(7016, nullptr));
    EXPECT_FALSE(CCRmsActionHelper::doAction(7003, nullptr));
}

// Every prefix of every fixture reads as zero and empty records (the
// sanitizers catch any read outside the body).
TEST(TableParsers, CutBodiesReadAsZerosAndEmpties) {
    for (const auto& [id, build] : fixtures::all()) {
        const std::string body = build();
        for (size_t n = 0; n < body.size(); ++n) EXPECT_GE(fixtures::parse(id, body.substr(0, n)), 0);
        EXPECT_TRUE(CCRmsActionHelper::doAction(id, nullptr));
    }
    fixtures::parse(7009, "");
    EXPECT_TRUE(RmsMarketItemData::instance()->items.empty());
    fixtures::parse(7013, std::string("\x02\x00", 2));  // a count and nothing else
    EXPECT_TRUE(RMSAction7013::instance()->generals.empty());
}

// A garbled count gets no more records than the remaining bytes can hold.
TEST(TableParsers, AbsurdCountsAreBoundedByTheBody) {
    WireWriter gems;
    gems.i32(0x7FFFFFFF).raw(std::string(100, '\0'));
    fixtures::parse(7066, gems.bytes());
    EXPECT_EQ(RmsGemData::instance()->gems.size(), 100u / 28);  // 28 bytes per gem at the least

    WireWriter chapters;
    chapters.i16(0x7FFF).i16(1).u16(0).u16(0).u16(0).u16(0).i16(0).u16(0).i16(0x7FFF).i16(0x7FFF);
    fixtures::parse(7012, chapters.bytes());
    size_t records = 0;
    for (const RmsForceInfo& f : RmsForceData::instance()->forces) records += 1 + f.rewards.size() + f.stages.size();
    EXPECT_LE(records, chapters.size());

    fixtures::parse(7009, std::string(4000, '\xff'));
    EXPECT_TRUE(RmsMarketItemData::instance()->items.empty());  // count -1
}
