// The team dungeon on the one world, answered in process: the chapters and
// their open stages, applying, the room, the line-up's checks and price, a
// win's award taken once and the replay of the last fight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "InProcessRequests.h"
#include "engine/support/FileUtils.h"
#include "net/ByteArray.h"
#include "tools/devserver/FullServer.h"
#include "tools/devserver/World.h"

namespace {

using devserver_test::request;
using devserver_test::split;
using devserver::Reply;
using devserver::Request;
using devserver::TeamDungeon;

// Calls the loaded server's request handlers directly and reads their replies back field by field.
// GoogleTest builds a new fixture for each test, so SetUp loads the default world into a fresh
// server before the body runs. The tests act through apply, fight, replay and the award claims,
// then call state(), which asks for the chapters again, so they see what the server now reports
// and not a copy kept by the test. resultOf turns a refusal sent under another reply id into -1,
// and premium reads the player's balance to show what a fight cost.
class TeamDungeonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        std::string error;
        // A fatal failure here keeps the test body from running on a world that did not load.
        ASSERT_TRUE(full.load(devserver::World::defaultFolder(), &error)) << error;
    }
    struct Stage {
        int id, members, applied, open;
    };
    struct State {
        std::vector<std::pair<int, std::vector<Stage>>> chapters;
        std::string last;
        int award = 0, wins = 0;
    };
    // The reads follow the reply's field order, and one read too many or too few would shift every
    // value after it. A reply with another id gives an empty State, so a test has to assert the
    // chapter count, or a value that only a parsed reply can give, before it indexes chapters.
    State state() {
        auto [id, b] = split(full.team.chapters());
        State s;
        EXPECT_EQ(id, 3520);
        // EXPECT_EQ only records the mismatch, and ASSERT_EQ cannot be used in a function that
        // returns a value, so the early return keeps a foreign reply from being parsed.
        if (id != 3520) return s;
        const int n = b->read_short();
        for (int i = 0; i < n; ++i) {
            // The reference stays valid through the inner loop because s.chapters does not grow
            // again until the next chapter.
            auto& c = s.chapters.emplace_back(b->read_short(), std::vector<Stage>{});
            const int m = b->read_short();
            for (int j = 0; j < m; ++j) {
                Stage st{};
                st.id = b->read_short();
                // The results are dropped, but the reads must stay: they move the cursor on to the
                // members count.
                b->read_short();
                b->read_short();
                st.members = b->read_short();
                st.applied = b->read_uchar();
                st.open = b->read_uchar();
                b->read_short();
                b->read_short();  // skip count
                c.second.push_back(st);
            }
            b->read_short();
        }
        b->read_wstring();
        s.last = b->read_wstring();
        s.award = b->read_uchar();
        s.wins = b->read_int();
        return s;
    }
    // The result byte of a result reply, -1 for an error reply.
    int resultOf(const Reply& reply, int expectedId) {
        auto [id, b] = split(reply);
        // A byte is 0 to 255, so -1 cannot be mistaken for a real result.
        return id == expectedId ? b->read_uchar() : -1;
    }
    Reply fight(int forceId, int stage, const std::string& lineUp) {
        return full.team.fight(request(3523, {{"ForceId", std::to_string(forceId)},
                                              {"BuduiID", std::to_string(stage)},
                                              {"LineUp", lineUp}}));
    }
    int premium() { return full.players.current()["summary"]["premium"].get<int>(); }

    devserver::FullServer full;
};

// Only the text is judged here, not who the members are: three kind:id entries joined by single
// bars, with kind 3, an empty or negative id, a ten-digit id and a trailing bar all refused.
TEST_F(TeamDungeonTest, LineUpTexts) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"0:501|1:502|2:9001", true}, {"0:7|1:12|2:30", true}, {"0:501|1:502", false}, {"0:501|1:502|2:9001|1:503", false},
        {"", false},  {"0:501||1:502", false}, {"3:501|1:502|1:503", false}, {"0:|1:502|1:503", false},
        {"x:1|1:2|1:3", false}, {"0:501|1:502|2:9001|", false}, {"0:-1|1:2|1:3", false}, {"0:1234567890|1:2|1:3", false},
    };
    for (const auto& c : cases) {
        std::vector<TeamDungeon::Member> m;
        EXPECT_EQ(TeamDungeon::parseLineUp(c.text, &m), c.ok) << c.text;
    }
    std::vector<TeamDungeon::Member> m;
    ASSERT_TRUE(TeamDungeon::parseLineUp("0:7|1:12|2:30", &m));
    // The order of the text is kept, so the third entry, 2:30, is found at index 2.
    EXPECT_EQ(m[2].kind, 2);
    EXPECT_EQ(m[2].userId, 30);
}

TEST_F(TeamDungeonTest, ChaptersOpenStageByStageAndApplyingIsKept) {
    State s = state();
    ASSERT_EQ(s.chapters.size(), 2u);
    EXPECT_EQ(s.chapters[0].first, 21);
    ASSERT_EQ(s.chapters[0].second.size(), 3u);
    EXPECT_EQ(s.chapters[0].second[0].open, 1);
    EXPECT_EQ(s.chapters[0].second[1].open, 0);
    EXPECT_TRUE(s.last.empty());
    EXPECT_EQ(s.award, 0);

    auto apply = [&](int op, int stage) {
        return resultOf(full.team.apply(request(3522, {{"OpType", std::to_string(op)}, {"ForceId", "21"},
                                                       {"BuduiID", std::to_string(stage)}})),
                        3522);
    };
    EXPECT_EQ(apply(1, 2102), 1);  // not open
    EXPECT_EQ(apply(2, 2101), 1);  // nothing to cancel
    EXPECT_EQ(apply(1, 2101), 0);
    // Applying twice is refused: the same request gives 0 the first time and 1 the second.
    EXPECT_EQ(apply(1, 2101), 1);
    EXPECT_EQ(state().chapters[0].second[0].applied, 1);
    EXPECT_EQ(apply(2, 2101), 0);
    EXPECT_EQ(state().chapters[0].second[0].applied, 0);
    // Type 1 applies and type 2 cancels; 3 is neither and is refused with result 1.
    EXPECT_EQ(apply(3, 2101), 1);

    // The room of an open stage: the player, three applicants, two fighters and the price.
    auto [id, b] = split(full.team.room(request(3521, {{"ForceId", "21"}, {"BuduiID", "2101"}})));
    ASSERT_EQ(id, 3521);
    // One player, three applicants and two fighters: 1 + 3 + 2 = 6.
    ASSERT_EQ(b->read_short(), 6);
    EXPECT_EQ(b->read_int(), 501);
    EXPECT_EQ(resultOf(full.team.room(request(3521, {{"ForceId", "21"}, {"BuduiID", "2102"}})), 3521), -1);
}

TEST_F(TeamDungeonTest, AFightChecksItsLineUpChargesTheHiredAndOwesOneAward) {
    const int before = premium();
    // In turn: only two members, no entry for 501, 502 named twice, and 999 in the place of 502.
    for (const char* bad : {"0:501|1:502", "1:502|1:503|2:9001", "0:501|1:502|1:502", "0:501|1:999|2:9001"})
        EXPECT_EQ(resultOf(fight(21, 2101, bad), 3523), -1) << bad;
    // Three members are named, but stage 2102 stays closed until 2101 is won.
    EXPECT_EQ(resultOf(fight(21, 2102, "0:501|1:502|1:503"), 3523), -1);
    // Checked after all five refusals, so a charge made by any one of them would show.
    EXPECT_EQ(premium(), before);

    const Reply fought = fight(21, 2101, "0:501|1:502|2:9001");
    auto [id, b] = split(fought);
    ASSERT_EQ(id, 3523);
    EXPECT_EQ(premium(), before - TeamDungeon::kSummonPrice);
    // Taken before the replay, so that the win count can be compared again after it.
    State s = state();
    EXPECT_FALSE(s.last.empty());
    // The replay is the fight kept in the battle store, byte for byte; it
    // fights nothing again, charges nothing and owes nothing more.
    EXPECT_TRUE(full.battles.has(s.last));
    const Reply replayed = full.team.replay();
    EXPECT_EQ(split(replayed).first, 3524);
    // substr throws when its start lies past the end, so the length is asserted first.
    ASSERT_GE(replayed.body.size(), 4u);
    // The two replies carry different ids, 3523 and 3524, so only what follows the first four
    // bytes is compared.
    EXPECT_EQ(replayed.body.substr(4), fought.body.substr(4));
    EXPECT_EQ(premium(), before - TeamDungeon::kSummonPrice);
    EXPECT_EQ(state().wins, s.wins);
    // After a win, the next stage and one award.
    ASSERT_EQ(s.wins, 1);
    {
        EXPECT_EQ(s.award, 1);
        EXPECT_EQ(s.chapters[0].second[1].open, 1);
        // The claim goes through the server's handler for 3020 and not straight to full.team, so
        // the routing is tested as well. The first claim gives 0; the second gives 1 because the
        // award is already taken.
        const auto claim = [&] { return full.server.handler(3020)(request(3020, {{"OpType", "3"}, {"ForceId", "0"}, {"BuduiID", "0"}})); };
        EXPECT_EQ(resultOf(claim(), 3020), 0);
        EXPECT_EQ(resultOf(claim(), 3020), 1);
        EXPECT_EQ(state().award, 0);
    }
}

// The two refusals differ in form: the replay answers under another id, hence -1, while the award
// answers under its own id with result 1.
TEST_F(TeamDungeonTest, NothingToReplayOrClaimBeforeAFight) {
    EXPECT_EQ(resultOf(full.team.replay(), 3524), -1);
    EXPECT_EQ(resultOf(full.team.award(), 3020), 1);
    // The campaign's own claims still reach it through the extension.
    EXPECT_EQ(resultOf(full.server.handler(3020)(request(3020, {{"OpType", "1"}, {"ForceId", "11"}})), 3020), 1);
}

}  // namespace
