// The world's fostering service through the game's own requests and 1043
// reader: rolling in a mode, keeping or replacing, free uses and refusals.
#include "HeroesFixture.h"

#include <functional>
#include "game/data/FosterData.h"
#include "game/protocol/GameAction.h"

using namespace engine;

namespace heroes_test {
namespace {

constexpr int kHero = 100001;
constexpr int kCommon = 1;  // flowers, 10, no VIP level
constexpr int kRoyal = 3;   // VIP level 2

class FosterServiceTest : public HeroesTest {
protected:
    // Asks for the list anew and reads the hero from the client's store, so the result shows what
    // the server now holds. Null means that the list has no entry for the hero.
    const FosterInfo* fetch() {
        GameAction::Instance()->ActionRequest(1043);
        settle();
        return FosterData::instance()->getFosterInfoById(kHero);
    }
    // op 1 fosters once, 4 ten times and 2 decides on a waiting roll. When deciding, get 1 keeps
    // and 2 replaces, and ct is 0 because no mode is involved.
    void act(int op, int get, int ct) {
        GameAction::Instance()->Action1044(kHero, static_cast<uint8_t>(op), static_cast<uint8_t>(get),
                                           static_cast<uint8_t>(ct));
        settle();
    }
    // A reference into the server's own record: a value assigned here counts from the next request
    // on.
    nlohmann::json& summary() { return record()["summary"]; }
};

TEST_F(FosterServiceTest, RollThenKeepOrReplace) {
    summary()["resource"] = 100;
    const FosterInfo* f = fetch();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->byte1, 0);
    EXPECT_EQ(f->short6 + f->short7 + f->short8, 0);
    // The cap of the first addition, not the flowers set above.
    EXPECT_EQ(f->short16, 100);
    EXPECT_EQ(FosterData::instance()->frees.size(), 3u);

    act(1, 2, kCommon);
    EXPECT_EQ(summary()["resource"], 90);
    f = fetch();
    ASSERT_NE(f, nullptr);
    // byte1 is 1 while a roll waits for a decision and 0 otherwise.
    ASSERT_EQ(f->byte1, 1);
    const int16_t rolled[3] = {f->short12, f->short13, f->short14};
    for (int16_t v : rolled) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 100);
    }
    // Keeping leaves the old additions.
    act(2, 1, 0);
    f = fetch();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->byte1, 0);
    EXPECT_EQ(f->short6 + f->short7 + f->short8, 0);
    // Replacing takes the rolled ones; the shown values carry them.
    act(1, 2, kCommon);
    f = fetch();
    ASSERT_NE(f, nullptr);
    const int16_t again[3] = {f->short12, f->short13, f->short14};
    // Taken while the kept additions are still 0, so this is the bare value. With 120 here and a
    // roll of 30, short3 must read 150 after replacing.
    const int16_t before = f->short3;
    act(2, 2, 0);
    f = fetch();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->byte1, 0);
    EXPECT_EQ(f->short6, again[0]);
    EXPECT_EQ(f->short7, again[1]);
    EXPECT_EQ(f->short8, again[2]);
    EXPECT_EQ(f->short3, before + again[0]);
}

TEST_F(FosterServiceTest, FreeUsesArePaidFirst) {
    summary()["resource"] = 100;
    // The key is the mode's number as text: two free uses of mode 1. One foster leaves 1 and the
    // 100 flowers untouched.
    record()["fosterFree"] = {{"1", 2}};
    act(1, 2, kCommon);
    EXPECT_EQ(summary()["resource"], 100);
    fetch();
    const FosterFreeInfo* free = FosterData::instance()->getFosterFreeInfoById(kCommon);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->freeCount, 1);
}

TEST_F(FosterServiceTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        int op, get, ct;
        std::function<void(nlohmann::json&)> prepare;
    };
    // The rows share one record, so what a row prepares stays for the later ones. Five flowers do
    // not cover even one foster at 10, and the last row needs the earlier rolls to have been
    // refused.
    const Case cases[] = {
        {"below the VIP", 1, 2, kRoyal, [](nlohmann::json& r) { r["summary"]["vipLevel"] = 0; }},
        {"short of flowers", 4, 2, kCommon, [](nlohmann::json& r) { r["summary"]["resource"] = 5; }},
        {"no such mode", 1, 2, 9, [](nlohmann::json&) {}},
        {"nothing waiting", 2, 2, 0, [](nlohmann::json&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(record());
        // The snapshot comes after the preparation, so the comparison of whole records sees only
        // what the request did.
        const nlohmann::json before = record();
        act(c.op, c.get, c.ct);
        EXPECT_TRUE(record() == before);
    }
}

}  // namespace
}  // namespace heroes_test
