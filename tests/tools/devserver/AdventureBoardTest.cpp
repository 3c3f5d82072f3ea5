// The dice-board adventure on the one world, answered in process: the board
// state, throws (seeded, the tutorial's faces, lucky dice) with their walk,
// strength and event bodies, the gift and the next map, the quiz and the
// lucky cards.
#include <gtest/gtest.h>

#include <memory>
#include <set>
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

// The fields of a throw's reply that the tests look at. A refused throw sets only id, and the rest
// keep these defaults.
struct Roll {
    int id = 0;
    int strength = 0, face = 0, progress = 0, dice = 0, event = -1;
    std::vector<int> path;
    int itemCount = 0;
};

// gtest builds a new fixture for each test, so each one loads its own server, and strength or dice
// spent in one test are not missing in the next.
class AdventureBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        std::string error;
        ASSERT_TRUE(full.load(devserver::World::defaultFolder(), &error)) << error;
    }
    struct State {
        int map = 0, grid = 0, progress = 0, guide = 0, dice = 0;
    };
    // Asks the board for its present state without changing it, so tests can call it between
    // throws. The reads must follow the order of the fields in the body.
    State state() {
        auto [id, b] = split(full.board.state());
        State s;
        EXPECT_EQ(id, 1414);
        // Another id means another body layout, so the failure is recorded and zeros are returned
        // instead of misread fields.
        if (id != 1414) return s;
        s.map = b->read_int();
        s.grid = b->read_int();
        s.progress = b->read_uchar();
        s.guide = b->read_short();
        s.dice = b->read_int();
        return s;
    }
    // Throws once. Face 0 with dice 0 leaves the face to the server; dice 1 asks to spend a lucky
    // die on the given face.
    Roll roll(int face, int dice) {
        auto [id, b] = split(full.board.roll(request(1413, {{"SieveNum", std::to_string(face)},
                                                             {"IsDiceItem", std::to_string(dice)}})));
        Roll r;
        r.id = id;
        if (id != 1413) return r;
        r.strength = b->read_int();
        // These two values are not checked, but they must be read to bring the reader to the face
        // byte.
        b->read_int();
        b->read_short();
        r.face = b->read_uchar();
        const int n = b->read_short();
        for (int i = 0; i < n; ++i) {
            // Each step of the path is a cell number followed by a 16-bit value, which is skipped.
            r.path.push_back(b->read_int());
            b->read_short();
        }
        r.progress = b->read_uchar();
        r.dice = b->read_int();
        r.event = b->read_uchar();
        // For these events the body goes on with a text and an item count; for others itemCount
        // stays 0.
        if (r.event == 3 || r.event == 6 || r.event == 7 || r.event == 8 || r.event == 4) {
            b->read_wstring();
            r.itemCount = b->read_short();
        }
        return r;
    }
    // A reference into the live player record: what a test writes here is what the server's next
    // reply works with.
    nlohmann::json& summary() { return full.players.current()["summary"]; }

    devserver::FullServer full;
};

TEST_F(AdventureBoardTest, ThrowsWalkTheMapPayStrengthAndReachEveryEvent) {
    // Each throw costs one point (200 becomes 199 below), so this lasts through the more than
    // sixty throws of the test.
    summary()["challengePoints"] = 200;
    const State s = state();
    EXPECT_EQ(s.map, 1);
    EXPECT_EQ(s.grid, 101);
    EXPECT_EQ(s.progress, 0);
    EXPECT_EQ(s.dice, 2);

    // The tutorial's faces, then the seeded die: a path of face cells from
    // the cell after the hero's, strength paid.
    Roll r = roll(3, 0);
    ASSERT_EQ(r.id, 1413);
    EXPECT_EQ(r.face, 3);
    EXPECT_EQ(r.path, (std::vector<int>{102, 103, 104}));
    EXPECT_EQ(r.strength, 199);
    EXPECT_EQ(r.progress, 24);
    EXPECT_EQ(state().grid, 104);
    EXPECT_EQ(roll(6, 0).face, 6);
    std::set<int> events;
    for (int i = 0; i < 60; ++i) {
        // Face 0 is used from here on, so only the range of the face can be checked, not its
        // value.
        r = roll(0, 0);
        ASSERT_EQ(r.id, 1413);
        EXPECT_GE(r.face, 1);
        EXPECT_LE(r.face, 6);
        // This has to stop the test on a mismatch, because back() below needs a path that is not
        // empty.
        ASSERT_EQ(r.path.size(), static_cast<size_t>(r.face));
        // The hero has already moved when the reply is made: a fresh state must give the path's
        // last cell.
        EXPECT_EQ(r.path.back(), state().grid);
        events.insert(r.event);
        if (r.event == 4) {
            EXPECT_EQ(r.itemCount, 4) << "the shop's goods";
        }
        if (r.event == 3) {
            EXPECT_EQ(r.itemCount, 1) << "the box's reward";
        }
    }
    // The set drops repeats, so this asks that each of the events 1 to 10 came up at least once in
    // the sixty throws.
    for (int e = 1; e <= 10; ++e) EXPECT_TRUE(events.count(e)) << "event " << e;
    EXPECT_EQ(r.progress, 100) << "the progress stays at full";

    // A lucky die throws its face and is spent; none left, or no strength:
    // an error reply and nothing changes.
    const State before = state();
    // The two lucky dice run down 2, 1, 0 over this throw and the next, so the third is refused
    // with id 0.
    r = roll(5, 1);
    EXPECT_EQ(r.face, 5);
    EXPECT_EQ(r.dice, 1);
    roll(2, 1);
    EXPECT_EQ(roll(2, 1).id, 0) << "no lucky die left";
    EXPECT_EQ(roll(9, 1).id, 0);
    summary()["challengePoints"] = 0;
    const State kept = state();
    EXPECT_EQ(roll(0, 0).id, 0) << "no strength";
    EXPECT_EQ(state().grid, kept.grid);
    EXPECT_NE(before.grid, 0);
}

TEST_F(AdventureBoardTest, TheGiftAtFullProgressMovesToTheNextMap) {
    // Gives the gift reply's result byte, 0 for given and 1 for refused, or -1 when the reply has
    // another id.
    auto giftResult = [&] {
        auto [id, b] = split(full.board.gift());
        return id == 1415 ? b->read_uchar() : -1;
    };
    EXPECT_EQ(giftResult(), 1) << "not walked yet";
    summary()["challengePoints"] = 100;
    // The limit of ten throws keeps a map that never fills from looping for ever; the ASSERT below
    // then reports it.
    for (int i = 0; i < 10 && state().progress < 100; ++i) roll(6, 0);
    ASSERT_EQ(state().progress, 100);
    // Read by hand, not through giftResult: the gift is handed out once, and the rest of this body
    // is needed.
    auto [id, b] = split(full.board.gift());
    ASSERT_EQ(id, 1415);
    EXPECT_EQ(b->read_uchar(), 0);
    b->read_wstring();
    ASSERT_EQ(b->read_short(), 1);
    b->read_short();
    EXPECT_EQ(b->read_int(), 1);
    EXPECT_EQ(b->read_int(), 205) << "the map's gift item";
    const State s = state();
    EXPECT_EQ(s.map, 2);
    EXPECT_EQ(s.grid, 201);
    EXPECT_EQ(s.progress, 0);
    // The move set the progress back to 0, so the same request is refused again.
    EXPECT_EQ(giftResult(), 1);
}

TEST_F(AdventureBoardTest, QuizAndLuckyCards) {
    // Returns the right-or-wrong byte and the 16-bit value after it. An unknown question still
    // gets a normal 1412 reply, with both at 0.
    auto answer = [&](int q, int a) {
        auto [id, b] = split(full.board.answer(request(1412, {{"QuestionId", std::to_string(q)},
                                                               {"AnswerId", std::to_string(a)}})));
        EXPECT_EQ(id, 1412);
        const int right = b->read_uchar();
        return std::pair{right, static_cast<int>(b->read_short())};
    };
    EXPECT_EQ(answer(1, 1), (std::pair{1, 1}));
    EXPECT_EQ(answer(3, 2), (std::pair{1, 1}));
    EXPECT_EQ(answer(3, 3), (std::pair{0, 0}));
    EXPECT_EQ(answer(99, 1), (std::pair{0, 0})) << "no such question";

    // One won card, then the last with the eight missed.
    auto turn = [&](int* won, int* cont) {
        // The body is a count, then for each card two ints, the won byte and a 16-bit value, and
        // at the end whether another turn follows.
        auto [id, b] = split(full.board.turn(request(1411, {{"TurnNum", "1"}})));
        EXPECT_EQ(id, 1411);
        const int n = b->read_short();
        *won = 0;
        for (int i = 0; i < n; ++i) {
            b->read_int();
            b->read_int();
            *won += b->read_uchar();
            b->read_short();
        }
        *cont = b->read_short();
        return n;
    };
    int won = 0, cont = 0;
    EXPECT_EQ(turn(&won, &cont), 1);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(cont, 1);
    // The count of won cards starts from 0 at each turn, so 1 of 9 here means the eight others are
    // the missed ones.
    EXPECT_EQ(turn(&won, &cont), 9);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(cont, 0);
}

}  // namespace
