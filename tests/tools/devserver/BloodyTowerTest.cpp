// The bloody-battle tower on the one world, answered in process and read
// with the game's own readers: the day's tries, a floor's fight and what it
// changes, the bonus offer and its price, the fifth floor's reward, the
// ranking and the new day.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "InProcessRequests.h"
#include "engine/support/FileUtils.h"
#include "game/data/BloodyDiffData.h"
#include "game/data/BloodyRankData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "tools/devserver/FullServer.h"
#include "tools/devserver/World.h"

namespace {

using devserver_test::request;
using devserver_test::split;
using devserver::Reply;
using devserver::Request;

// Drives the tower's handlers directly and reads their replies. Where a test needs a certain point
// of the climb, it writes the player's record instead of fighting its way there.
class BloodyTowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        std::string error;
        ASSERT_TRUE(full.load(devserver::World::defaultFolder(), &error)) << error;
        // A fixed clock, one hour into day 10, keeps the daily tries independent of when the tests
        // run.
        full.players.setNow(10 * 86400 + 3600);
    }
    // A reference into the live record, so assignments through it change what the next request
    // sees.
    nlohmann::json& bloody() { return full.players.current()["bloody"]; }
    // Passes the reply through the game's own reader, which fills the shared BloodyDiffData. That
    // is the state at the time of the reply, so call this again after each change.
    const BloodyDiffData* climb() {
        auto [id, b] = split(full.bloody.climb());
        EXPECT_EQ(id, 1766);
        AppDatarecive::doAction1766(b.get());
        return BloodyDiffData::instance();
    }
    struct Today {
        int passed, stars, used, left;
    };
    Today today() {
        auto [id, b] = split(full.bloody.today());
        EXPECT_EQ(id, 1765);
        Today t{};
        t.passed = b->read_short();
        t.stars = b->read_int();
        t.used = b->read_short();
        t.left = b->read_short();
        return t;
    }
    // Result byte and message of a claim or a refused fight.
    std::pair<int, std::string> result(const Reply& reply) {
        // A reply without a body gives -1, which matches neither accepted (0) nor refused (1).
        auto [id, b] = split(reply);
        if (!b) return {-1, ""};
        const int code = b->read_uchar();
        return {code, b->read_wstring()};
    }
    // Fights with no bonus chosen. Use only the first value, and the text only after a refusal: a
    // fight that takes place has a grade byte before its text.
    std::pair<int, std::string> fight(int floor, int army) {
        return result(full.bloody.fight(request(1767, {{"FloorId", std::to_string(floor)},
                                                       {"BloodyId", std::to_string(army)}, {"BonusId", "0"}})));
    }
    int64_t coins() { return full.players.current()["summary"].value("coins", 0); }
    devserver::FullServer full;
};

TEST_F(BloodyTowerTest, AFightMovesTheClimbOnOrEndsIt) {
    const BloodyDiffData* d = climb();
    EXPECT_EQ(d->int1, 1) << "the first floor";
    EXPECT_EQ(d->floors, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(d->short2, 5) << "five floors to the reward";
    // The flag runs against intuition: 0 means a bonus is still to be chosen, 1 that none is.
    EXPECT_EQ(d->short3, 1) << "no bonus owed";
    EXPECT_EQ(today().left, 3);

    // Refused: another floor, an army the floor lacks.
    EXPECT_EQ(fight(2, 21).first, 1);
    // Army 21 is one of the second floor's, as the last fight of this test uses it.
    EXPECT_EQ(fight(1, 21).first, 1);
    // A refused fight does not use up a try.
    EXPECT_EQ(today().left, 3);

    // The reply of a real fight is result, grade, then guid, so it is read field by field here.
    auto [id, b] = split(full.bloody.fight(request(1767, {{"FloorId", "1"}, {"BloodyId", "3"}, {"BonusId", "0"}})));
    ASSERT_EQ(id, 1767);
    EXPECT_EQ(b->read_uchar(), 0);
    const int grade = b->read_byte();
    const std::string guid = b->read_wstring();
    EXPECT_EQ(guid, "bloody-" + std::to_string(full.players.current().value("roleId", 0)) + "-1");
    EXPECT_TRUE(full.battles.has(guid)) << "the record is kept for the replay";
    d = climb();
    // The test does not fix who wins, so both outcomes are checked: grades 1 to 5 pass the floor,
    // 6 is a defeat.
    if (grade >= 1 && grade <= 5) {
        EXPECT_EQ(d->int1, 2);
        EXPECT_EQ(d->int4, 3) << "a bloody army gives three stars";
        EXPECT_EQ(d->int3, 3);
        EXPECT_EQ(d->short3, 0) << "a bonus is owed";
        EXPECT_EQ(d->short1, 1) << "offered for the floor passed";
        EXPECT_EQ(today().passed, 1);
    } else {
        EXPECT_EQ(grade, 6);
        EXPECT_EQ(d->int1, 1) << "the climb starts over";
        // A defeat costs one of the three tries, so one more fight is possible below in either
        // case.
        EXPECT_EQ(today().left, 2);
    }
    // The next fight's guid is new.
    fight(d->int1, d->int1 == 1 ? 1 : 21);
    // The guid ends in a running number. Cutting the last character of "...-1" and adding "2"
    // gives the second fight's guid, which works while the number has one digit.
    EXPECT_TRUE(full.battles.has(guid.substr(0, guid.size() - 1) + "2"));
}

TEST_F(BloodyTowerTest, TheBonusOfferIsPaidInStarsAndClosingItIsFree) {
    climb();
    // Two floors passed, four stars to spend, and the offer for floor 2 still open because chosen
    // is 0.
    bloody()["floor"] = 3;
    bloody()["passed"] = 2;
    bloody()["starsLeft"] = 4;
    bloody()["chosen"] = 0;
    bloody()["offer"] = 2;
    // Offered: the floor's bonuses; another floor has none to offer.
    auto [id, b] = split(full.bloody.offer(request(1770, {{"FloorId", "2"}})));
    ASSERT_EQ(id, 1770);
    EXPECT_EQ(b->read_short(), 3);
    EXPECT_EQ(split(full.bloody.offer(request(1770, {{"FloorId", "3"}}))).second->read_short(), 0);

    // The refusals come first and must leave the stars alone, or the four that bonus 22 costs
    // would not be there.
    EXPECT_EQ(result(full.bloody.choose(request(1771, {{"BonusId", "23"}}))).first, 1) << "costs 6 of 4 stars";
    EXPECT_EQ(result(full.bloody.choose(request(1771, {{"BonusId", "99"}}))).first, 1) << "not offered";
    EXPECT_EQ(result(full.bloody.choose(request(1771, {{"BonusId", "22"}}))).first, 0) << "costs all 4";
    const BloodyDiffData* d = climb();
    // All four stars are spent, 4 - 4 = 0, and the offer counts as settled.
    EXPECT_EQ(d->int3, 0);
    EXPECT_EQ(d->short3, 1);
    ASSERT_EQ(d->additions.size(), 3u);
    EXPECT_EQ(d->additions[1].short1, 2);
    EXPECT_EQ(d->additions[1].short2, 10) << "attack +10%";
    // Bonus 0 stands for closing the offer, which is refused too once the offer is settled.
    EXPECT_EQ(result(full.bloody.choose(request(1771, {{"BonusId", "0"}}))).first, 1) << "nothing owed any more";

    // Opens the offer again by hand. No stars are left at this point, so accepting the close shows
    // that it costs nothing.
    bloody()["chosen"] = 0;
    EXPECT_EQ(result(full.bloody.choose(request(1771, {{"BonusId", "0"}}))).first, 0) << "closing the offer";
    EXPECT_EQ(climb()->short3, 1);
}

TEST_F(BloodyTowerTest, EveryFifthFloorGivesItsRewardOnce) {
    climb();
    EXPECT_EQ(result(full.bloody.claim()).first, 1) << "nothing due";
    // Five floors passed and standing on the sixth is the point where a reward falls due.
    bloody()["floor"] = 6;
    bloody()["passed"] = 5;
    const BloodyDiffData* d = climb();
    // This counts the floors left to the next reward: 5 at the start, 0 when one is due, 5 again
    // after the claim.
    EXPECT_EQ(d->short2, 0);
    ASSERT_EQ(d->rewards.size(), 2u);
    EXPECT_EQ(d->int5, 500);
    EXPECT_EQ(d->short6, 1) << "the first reward";
    EXPECT_EQ(fight(6, 61).first, 1) << "the reward comes first";
    // The balance is compared with its value before the claim, so the test does not depend on the
    // coins a player starts with.
    const int64_t before = coins();
    EXPECT_EQ(result(full.bloody.claim()).first, 0);
    EXPECT_EQ(coins(), before + 500);
    // A second claim is refused and leaves the balance where the first one put it.
    EXPECT_EQ(result(full.bloody.claim()).first, 1);
    EXPECT_EQ(coins(), before + 500);
    d = climb();
    EXPECT_EQ(d->short2, 5);
    EXPECT_TRUE(d->rewards.empty());
}

TEST_F(BloodyTowerTest, TheRankingHoldsTheRivalsAndThePlayerOnceHeClimbed) {
    auto [id, b] = split(full.bloody.ranking());
    ASSERT_EQ(id, 1768);
    AppDatarecive::doAction1768(b.get());
    const BloodyRankData* r = BloodyRankData::instance();  // each reply makes a new one
    // Here int1 is the player's present rank, with 0 for none, and int2 below is yesterday's.
    EXPECT_EQ(r->int1, 0) << "not ranked";
    ASSERT_EQ(r->ranks.size(), 3u);
    EXPECT_EQ(r->ranks[0].int4, 601);
    EXPECT_EQ(r->ranks[0].name, "Mira Cole");
    EXPECT_EQ(r->ranks[0].short1, 9);

    // Seven floors rank below the leader's nine, so the player comes in second, at index 1, and
    // the list grows from three to four.
    bloody()["bestPassed"] = 7;
    bloody()["bestStars"] = 12;
    // The temporary that holds the body lives until the end of the statement, long enough for the
    // reader.
    AppDatarecive::doAction1768(split(full.bloody.ranking()).second.get());
    r = BloodyRankData::instance();
    ASSERT_EQ(r->ranks.size(), 4u);
    EXPECT_EQ(r->int1, 2);
    EXPECT_EQ(r->ranks[1].short1, 7);

    // The next day: the tries back, the climb over, yesterday's rank kept.
    bloody()["tries"] = 0;
    // With no tries left, even the right floor and army are refused.
    EXPECT_EQ(fight(1, 1).first, 1) << "no tries";
    // One full day moves the clock from day 10 to the same hour of day 11. The requests that
    // follow then show the new day's values.
    full.players.advance(86400);
    EXPECT_EQ(today().left, 3);
    AppDatarecive::doAction1768(split(full.bloody.ranking()).second.get());
    r = BloodyRankData::instance();
    // Yesterday's second place has moved to int2, and today's rank is back to none until the
    // player climbs again.
    EXPECT_EQ(r->int2, 2);
    EXPECT_EQ(r->int1, 0);
}

}  // namespace
