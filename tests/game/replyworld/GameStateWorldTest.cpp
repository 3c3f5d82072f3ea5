// The devserver's player state read through the game's reply readers, and the
// intro's recorded battle in resources/ checked against the world's tables.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/data/BattleData.h"
#include "game/data/CCRmsActionHelper.h"
#include "game/data/Card1012Data.h"
#include "game/data/ForceData.h"
#include "game/data/ForceReleaseData.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/World.h"
#include "support/TempDir.h"

using nlohmann::json;

namespace {

// The buffer is made exactly as large as the body, so the length left after a read counts only
// bytes the reader did not take. Tests compare it with 0 to prove that a reply was read to its
// end.
std::unique_ptr<ByteArray> buffer(const std::string& bytes) {
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(bytes.size()));
    b->copy(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

// Reads a reply body through the routing table; answers the bytes left.
int read(int id, const std::string& bytes) {
    // EXPECT is used because a fatal assertion can only stand in a function that returns void. A
    // reply that is not accepted is therefore recorded as a failure, and the length is still
    // answered.
    auto b = buffer(bytes);
    EXPECT_TRUE(AppDatarecive::readReply(id, b.get())) << id;
    return b->length();
}

// Each call parses the file anew, so a test may change its copy freely. The tests take their
// expected values from here instead of repeating them. A missing or malformed file makes parse
// throw, which fails the test.
json playerFile() {
    std::ifstream in(devserver::World::defaultFolder() + "player.json");
    return json::parse(in);
}

// Gives each test a freshly loaded world and player state, with the client catalogues filled from
// the same world. Tests encode a reply with state_, pass it to read() and then look at the
// singleton that the reader filled.
class GameStateWorld : public ::testing::Test {
protected:
    // The order matters: the state is loaded against world_, so the world comes first. A fatal
    // failure in SetUp keeps the test body from running on half-loaded data.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world_.load(devserver::World::defaultFolder(), &error)) << error;
        ASSERT_TRUE(state_.load(devserver::World::defaultFolder(), world_, &error)) << error;
        // The catalogues the way the loading scene fills them.
        for (int table : {7013, 7028, 7029}) {
            // Each table goes through the client's own reader, so the later lookups of generals
            // (7013), soldiers (7028) and methods (7029) also depend on the world's encoding of
            // these tables.
            auto body = buffer(world_.tableBody(table));
            ASSERT_TRUE(CCRmsActionHelper::doAction(table, body.get())) << table;
        }
    }
    // StaticData carries plotIndex, which the intro test sets to 1, so it is released after each
    // test. TearDown also runs when the body stopped at a fatal assertion.
    void TearDown() override {
        StaticData::freeInstance();
        MainCityData::freeInstance();
    }

    // Every general the record names is in the catalogues, on the grid.
    static void expectKnownGenerals(const BattleData& d) {
        for (const BattleStruct* side : {&d.side1, &d.side2}) {
            // A fatal assertion here leaves only this helper; the calling test goes on with its
            // next statement.
            ASSERT_FALSE(side->generals.empty());
            for (const GenarlInfo& g : side->generals) {
                const GenarlInfo* def = RMSAction7013::instance()->getRmsGenarlInfoById(g.generalId);
                ASSERT_NE(def, nullptr) << g.generalId;
                EXPECT_EQ(g.name, def->name);
                // The id is narrowed to 16 bits for the lookup, so soldier ids in the world have
                // to stay within 32767.
                EXPECT_NE(RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(g.soldierId)),
                          nullptr)
                    << g.soldierId;
                EXPECT_NE(RMSAction7029::instance()->getRmsMethodInfoById(g.methodId), nullptr) << g.methodId;
                EXPECT_GE(g.slot, 0);
                EXPECT_LE(g.slot, 8);
            }
        }
        for (const BattleLog& a : d.logs) {
            // The action's side tells who strikes: with side 1 the attacker is looked up in side1
            // and the target in side2, otherwise the other way round. Lookups need the owner id as
            // well as the general id, because a side can include a general owned by someone else.
            const BattleStruct& attackers = a.side == 1 ? d.side1 : d.side2;
            const BattleStruct& targets = a.side == 1 ? d.side2 : d.side1;
            EXPECT_NE(attackers.getBattleGenarlInfoById(a.attackerGeneralId, a.attackerOwnerId), nullptr);
            EXPECT_NE(targets.getBattleGenarlInfoById(a.targetGeneralId, a.targetOwnerId), nullptr);
            // A skillId of 0 marks an action without a skill, which has no catalogue entry to
            // find.
            if (a.skillId != 0) {
                EXPECT_NE(RMSAction7029::instance()->getRmsMethodInfoById(a.skillId), nullptr) << a.skillId;
            }
            // The effect lists are tied to the sides, not to the roles: effects1 names generals of
            // side1 whoever attacks, and effects2 those of side2.
            for (const EffectGernal& e : a.effects1)
                EXPECT_NE(d.side1.getBattleGenarlInfoById(e.generalId, e.ownerId), nullptr);
            for (const EffectGernal& e : a.effects2)
                EXPECT_NE(d.side2.getBattleGenarlInfoById(e.generalId, e.ownerId), nullptr);
        }
    }

    devserver::World world_;
    devserver::GameState state_;
};

}  // namespace

// The committed file is what the tool makes from the world, and it reads as
// a plot battle: rounds 0, at most seven actions, only the world's generals,
// soldiers and skills.
TEST_F(GameStateWorld, IntroBattleFileIsThePlotBattleOfTheWorld) {
    // Binary mode keeps the bytes as they are; newline translation on some platforms would make
    // the comparison fail on an up-to-date file.
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/resources/3010.bin", std::ios::binary);
    ASSERT_TRUE(in) << "resources/3010.bin";
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, state_.introBattle())
        << "resources/3010.bin is stale: run make_intro_battle resources/3010.bin";

    // This is set before the body is read, since the record is to be taken as the plot battle. The
    // campaign test reads reply 3010 too, but leaves plotIndex alone.
    StaticData::instance()->plotIndex = 1;
    ASSERT_EQ(read(3010, file), 0);
    const BattleData* d = BattleData::instance();
    EXPECT_EQ(d->result, 1);
    EXPECT_GE(d->grade, 1);  // the intro is won
    EXPECT_LE(d->grade, 5);
    ASSERT_FALSE(d->logs.empty());
    EXPECT_LE(d->logs.size(), 7u);
    // Campaign fights count their rounds from 1, so round 0 on every action sets the plot battle
    // apart.
    for (const BattleLog& a : d->logs) EXPECT_EQ(a.round, 0);
    for (const GenarlInfo& g : d->side1.generals) EXPECT_TRUE(g.bonuses.empty());
    expectKnownGenerals(*d);
}

// Compares what the client reads with the player file the state was built from. Name and quality
// are checked against the general catalogue instead.
TEST_F(GameStateWorld, SummaryCardsAndFormationsReadBack) {
    const json player = playerFile();
    ASSERT_EQ(read(1005, state_.summary()), 0);
    const MainCityData* city = MainCityData::instance();
    EXPECT_EQ(city->nickname, player["summary"]["nickname"]);
    EXPECT_EQ(city->headId, player["summary"]["headId"]);
    EXPECT_EQ(city->coins, player["summary"]["coins"]);
    EXPECT_EQ(city->staminaMax, player["summary"]["staminaMax"]);
    EXPECT_EQ(city->tipModuleIds.size(), player["summary"]["tipModuleIds"].size());

    ASSERT_EQ(read(1012, state_.cards()), 0);
    const auto& cards = Card1012Data::instance()->cards;
    ASSERT_EQ(cards.size(), player["cards"].size());
    // Cards are compared by index, so the reply has to keep the order of the player file.
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].generalId, player["cards"][i]["generalId"]);
        EXPECT_EQ(cards[i].hp, player["cards"][i]["hp"]);
        const GenarlInfo* def = RMSAction7013::instance()->getRmsGenarlInfoById(cards[i].generalId);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(cards[i].name, def->name);
        EXPECT_EQ(cards[i].quality, def->quality);
    }

    // Both replies end up in the same Card1012Data, so the same checks serve for each.
    for (int id : {1047, 3516}) {
        ASSERT_EQ(read(id, id == 1047 ? state_.cardsAndFormations() : state_.formationEditor()), 0) << id;
        const Card1012Data* d = Card1012Data::instance();
        ASSERT_EQ(d->fights.size(), 1u) << id;
        const json& pots = player["formations"][0]["pots"];
        ASSERT_EQ(d->fights[0].pots.size(), pots.size());
        for (const FightPotInfo& pot : d->fights[0].pots) {
            // A formation may only name generals that the player has cards for, and each of those
            // cards must carry one skill.
            EXPECT_NE(d->getCardInfoByGenarlId(pot.generalId), nullptr) << pot.generalId;
            ASSERT_EQ(d->getCardInfoByGenarlId(pot.generalId)->skills.size(), 1u);
        }
    }
    // This looks at the data as the 3516 reply left it, since that was the last read of the loop.
    EXPECT_TRUE(Card1012Data::instance()->cards[0].owned);
}

// Every stage of every chapter has its battle: a full record that reads to
// its end, rounds from 1 to 30, drops only with a victory, and the same
// record again as the stored report of its id.
TEST_F(GameStateWorld, EveryCampaignStageHasItsBattle) {
    // The directory lists the chapters released (the first one here); every
    // chapter of the campaign is fought through.
    ASSERT_EQ(read(3000, state_.chapters()), 0);
    ASSERT_EQ(ForceReleaseData::instance()->chapters.size(), 1u);
    EXPECT_EQ(ForceReleaseData::instance()->chapters[0].forceId, 1);
    std::vector<ForceReleaseInfo> chapters;
    // Only the chapter id is needed below, so the other members are left empty. The list comes
    // from the campaign itself because reply 3000 names just one chapter, while all three have to
    // be fought.
    for (const nlohmann::json* c : state_.campaignChapters()) chapters.push_back({static_cast<int16_t>((*c)["forceId"].get<int>()), {}, 0});
    ASSERT_EQ(chapters.size(), 3u);
    int stages = 0;
    for (const ForceReleaseInfo& chapter : chapters) {
        ASSERT_EQ(read(3001, state_.chapter(chapter.forceId)), 0) << chapter.forceId;
        const ForceData* f = ForceData::instance();
        ASSERT_FALSE(f->stages.empty());
        EXPECT_FALSE(f->text1.empty());
        // The stages are copied because the loop reads further replies, and it should not walk a
        // vector owned by a singleton while they are read.
        const std::vector<ForceInfo> list = f->stages;
        for (const ForceInfo& stage : list) {
            SCOPED_TRACE(stage.buduiId);
            ++stages;
            ASSERT_EQ(read(3002, state_.stageBattle(chapter.forceId, stage.buduiId)), 0);
            // This has to be a copy: the stored battle read below fills the same singleton, and
            // with a reference the comparison would set the data against itself.
            const BattleData won = *BattleData::instance();
            expectKnownGenerals(won);
            ASSERT_FALSE(won.logs.empty());
            for (const BattleLog& a : won.logs) {
                EXPECT_GE(a.round, 1);
                EXPECT_LE(a.round, 30);
            }
            EXPECT_EQ(won.battleGuid, devserver::GameState::battleGuid(stage.buduiId));
            // This holds in both directions: a lost battle must have no items, and a won one must
            // have at least one.
            EXPECT_EQ(!devserver::wonGrade(won.grade), won.gainedItems.empty());
            // The two lists of gains must have equal length.
            EXPECT_EQ(won.gainList1.size(), won.gainedItems.size());

            // The id taken from the first reply is used to ask for the stored one, so the guid
            // must survive the trip over the wire. For stage 202 it reads stage-202.
            ASSERT_EQ(read(3010, state_.storedBattle(won.battleGuid)), 0);
            EXPECT_EQ(BattleData::instance()->logs.size(), won.logs.size());
            EXPECT_EQ(BattleData::instance()->grade, won.grade);
        }
    }
    // Three chapters with three stages each; a stage added to the world needs this number changed.
    EXPECT_EQ(stages, 9);
    EXPECT_TRUE(state_.stageBattle(1, 201).empty());  // a stage of another chapter
    // An unknown chapter or report id is answered with an empty body and not with an error value.
    EXPECT_TRUE(state_.chapter(99).empty());
    EXPECT_TRUE(state_.storedBattle("stage-999").empty());
}

// The handlers answer over loopback with framed replies.
TEST_F(GameStateWorld, ServerAnswersTheStageBattle) {
    devserver::DevServer server;
    // The handlers are installed before the server starts, so no request can arrive without them.
    // The client then asks server.port() for the port, as start is given 0.
    state_.install(server);
    ASSERT_GT(server.start(0), 0);
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/game?ActionID=3002&ForceId=1&BuduiID=102");
    ASSERT_TRUE(res);
    ASSERT_GE(res->body.size(), 4u);
    // The reply id is in the first two bytes, low byte first: 3002 is 0x0BBA, so the body starts
    // with BA 0B. The record itself begins at byte 4.
    EXPECT_EQ(static_cast<uint8_t>(res->body[0]) | (static_cast<uint8_t>(res->body[1]) << 8), 3002);
    EXPECT_EQ(res->body.substr(4), state_.stageBattle(1, 102));
    auto missing = client.Get("/game?ActionID=3002&ForceId=1&BuduiID=999");
    ASSERT_TRUE(missing);
    // An error reply has an id of zero or less. The cast to int16_t is needed for that: the bytes
    // FF FF would otherwise give 65535 instead of -1.
    EXPECT_LE(static_cast<int16_t>(static_cast<uint8_t>(missing->body[0]) |
                                   (static_cast<uint8_t>(missing->body[1]) << 8)),
              0);
    server.stop();
}

// Across the stages the world's fights show every path the battle player
// has: counters, critical strikes, combo and whole-field skills, deaths, a
// nine-round fight, a side with a kind-5 general and a friend's general.
TEST_F(GameStateWorld, StageFightsShowEveryPathOfABattle) {
    // Counts how often each path occurs. Reading a missing key yields 0, so a path that never came
    // up fails the final check.
    std::map<std::string, int> seen;
    for (int stage : {101, 102, 103, 201, 202, 203, 301, 302, 303}) {
        const devserver::BattleRecord r = state_.stageRecord(stage);
        int lastRound = 0;
        for (const devserver::BattleAction& a : r.actions) {
            lastRound = std::max(lastRound, a.round);
            // Sorts the effects by role: own holds those on the attacker's side, hits those on the
            // side being struck.
            const auto& own = a.side == 1 ? a.effects1 : a.effects2;
            const auto& hits = a.side == 1 ? a.effects2 : a.effects1;
            for (const devserver::BattleEffect& e : hits) {
                if (e.kind == 3) {
                    ++seen["counter"];
                    // The counter's hit lands on the attacker.
                    ASSERT_FALSE(own.empty());
                    // A negative value is a loss, so the attacker must have lost strength to the
                    // counter.
                    EXPECT_LT(own[0].value, 0);
                }
                if (e.dead) ++seen["death"];
            }
            if (a.strike) ++seen["critical"];
            // Everything below concerns skills, so plain strikes stop here after counters, deaths
            // and critical strikes were counted.
            if (a.skillId == 0) continue;
            const MethodInfo* m = RMSAction7029::instance()->getRmsMethodInfoById(a.skillId);
            ASSERT_NE(m, nullptr);
            if (m->kind == 4) ++seen["combo"];
            if (battle::rangeTypeOf(*m) == 1) {
                ++seen["whole field"];
                // A whole-field skill must give every general it hits four states.
                for (const devserver::BattleEffect& e : hits) ASSERT_EQ(e.states.size(), 4u);
            }
        }
        // The nine-round fight is pinned to stage 303, so it is checked here and not through the
        // map.
        if (stage == 303) {
            EXPECT_EQ(lastRound, 9);
        }
        // A general whose owner is not the side's own user counts as a friend's.
        for (const devserver::BattleGeneral& g : r.side1.generals)
            if (g.ownerId != r.side1.userId) ++seen["friend"];
        for (const devserver::BattleGeneral& g : r.side2.generals)
            if (RMSAction7013::instance()->getRmsGenarlInfoById(g.generalId)->kind == 5) ++seen["kind 5"];
    }
    // These names must be spelled exactly as the keys above, or the lookup finds 0.
    for (const char* path : {"counter", "death", "critical", "combo", "whole field", "friend", "kind 5"})
        EXPECT_GT(seen[path], 0) << path;
}

// The clips and pictures the world's soldiers, methods and generals name
// are in the picture list, clips with their frames.
TEST_F(GameStateWorld, TheWorldNamesClipsAndPicturesOfThePictureList) {
    std::map<std::string, int> frames;
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/resources/pictures.txt");
    ASSERT_TRUE(in);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        int w = 0, h = 0, n = 0;
        // Blank lines, lines starting with # and lines without a name and two numbers are passed
        // over.
        if (line.empty() || line[0] == '#' || !(fields >> name >> w >> h)) continue;
        // The frame count is optional. When it is missing the extraction fails and n stays 0,
        // which marks a still picture.
        fields >> n;
        frames[name] = n;
    }
    // The count comes first so that operator[] does not insert an unknown name; an inserted name
    // would make the later frames.count checks succeed wrongly.
    auto clip = [&](const std::string& name) { return frames.count(name) && frames[name] > 0; };
    for (const SoldierInfo& s : RMSAction7028::instance()->soldiers) {
        const battle::ClipNames c = battle::clipNamesOf(s);
        for (const std::string& name : {c.attack, c.move, c.hostileDefence, c.friendlyDefence})
            EXPECT_TRUE(clip(name)) << "soldier " << s.soldierId << ": " << name;
    }
    for (const MethodInfo& m : RMSAction7029::instance()->methods) {
        const battle::ClipNames c = battle::clipNamesOf(m);
        for (const std::string& name : {c.attack, c.move, c.hostileDefence, c.friendlyDefence})
            EXPECT_TRUE(clip(name)) << "method " << m.methodId << ": " << name;
        // Pictures only have to be listed, while clips also need at least one frame.
        EXPECT_TRUE(frames.count(battle::namePictureOf(m))) << m.methodId;
    }
    for (const GenarlInfo& g : RMSAction7013::instance()->generals) EXPECT_TRUE(frames.count(g.bodyImage)) << g.generalId;
    EXPECT_TRUE(clip("492001001"));
    // The names run in steps of ten: k = 0 gives j10001, k = 1 gives j10011 and k = 10 gives
    // j10101.
    for (int k = 0; k <= 10; ++k) EXPECT_TRUE(frames.count("j" + std::to_string(10001 + 10 * k))) << k;
}

// A stage's switch turns its battle replies into an error reply or a record
// cut in its middle; an unknown switch is refused.
TEST_F(GameStateWorld, ReplySwitchesAnswerAnErrorOrACutRecord) {
    testing_support::TempDir copy;
    // The switches are written into a temporary copy of the world folder, so the committed
    // player.json stays as it is.
    std::filesystem::copy(devserver::World::defaultFolder(), copy.path(), std::filesystem::copy_options::recursive);
    json player = playerFile();
    player["campaign"]["stages"]["202"]["reply"] = "error";
    player["campaign"]["stages"]["303"]["reply"] = "truncated";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(copy.path() + "player.json") << player.dump();
    devserver::GameState switched;
    std::string error;
    ASSERT_TRUE(switched.load(copy.path(), world_, &error)) << error;
    devserver::DevServer server;
    switched.install(server);
    ASSERT_GT(server.start(0), 0);
    httplib::Client client("127.0.0.1", server.port());
    auto id = [](const std::string& body) {
        return static_cast<int16_t>(static_cast<uint8_t>(body[0]) | (static_cast<uint8_t>(body[1]) << 8));
    };
    // The switch must act on both ways to a battle: by chapter and stage (3002) and by the stored
    // report's id (3010).
    for (const char* query : {"/game?ActionID=3002&ForceId=2&BuduiID=202", "/game?ActionID=3010&Guid=stage-202"}) {
        auto res = client.Get(query);
        ASSERT_TRUE(res);
        ASSERT_GE(res->body.size(), 2u);
        EXPECT_LE(id(res->body), 0) << query;
    }
    // The full length comes from the fixture's own state, which has no switches set.
    const size_t whole = state_.stageRecord(303).actions.size();
    for (const char* query : {"/game?ActionID=3002&ForceId=3&BuduiID=303", "/game?ActionID=3010&Guid=stage-303"}) {
        auto res = client.Get(query);
        ASSERT_TRUE(res);
        ASSERT_GT(res->body.size(), 4u);
        const int reply = id(res->body);
        ASSERT_TRUE(reply == 3002 || reply == 3010) << query;
        // The bytes left are not compared, because a cut record has no defined end. What matters
        // is that some actions were read, but fewer than the whole fight has.
        read(reply, res->body.substr(4));
        EXPECT_GT(BattleData::instance()->logs.size(), 0u) << query;
        EXPECT_LT(BattleData::instance()->logs.size(), whole) << query;
    }
    // The other stages answer as before.
    EXPECT_EQ(switched.stageBattle(1, 101), state_.stageBattle(1, 101));
    server.stop();

    // The json still holds the two valid switches, so the unknown word is the only new reason for
    // load to refuse the file.
    player["campaign"]["stages"]["101"]["reply"] = "slow";
    std::ofstream(copy.path() + "player.json") << player.dump();
    EXPECT_FALSE(switched.load(copy.path(), world_, &error));
}

// The fight: alternating strikes until a side falls, capped by rounds and actions.
TEST(FightOut, StopsWhenASideFallsOrACapIsReached) {
    // Builds a side from pairs of slot and strength. General ids follow from the user id, so side
    // 1 gets 101, 102 and side 2 gets 201, 202, and no id occurs on both sides. Every general
    // starts at full strength.
    auto side = [](int32_t userId, std::vector<std::pair<int8_t, int32_t>> generals) {
        devserver::BattleSide s;
        s.userId = userId;
        int32_t id = userId * 100;
        for (auto [slot, hp] : generals) {
            devserver::BattleGeneral g;
            g.ownerId = userId;
            g.generalId = ++id;
            g.slot = slot;
            g.maxHp = g.hp = hp;
            s.generals.push_back(g);
        }
        return s;
    };
    // Starts at -1, so a grade left unset would fail the first check.
    int8_t grade = -1;
    auto record = devserver::fightOut(side(1, {{4, 400}}), side(2, {{4, 100}}), 30, 100, false, &grade);
    ASSERT_EQ(record.actions.size(), 1u);  // 400 / 4 = 100 beats the enemy at once
    EXPECT_EQ(grade, 1);
    EXPECT_EQ(record.actions[0].effects2.at(0).dead, 1);
    EXPECT_EQ(record.actions[0].effects2.at(0).value, -100);
    EXPECT_EQ(record.actions[0].round, 1);

    // Strikes of a quarter of the attacker's strength: nobody falls in two rounds.
    record = devserver::fightOut(side(1, {{0, 4000}}), side(2, {{0, 4000}}), 2, 100, false, &grade);
    // Each side is struck twice for at most 1000 of its 4000, so both still stand when the two
    // rounds are over. An undecided fight counts as lost.
    EXPECT_EQ(grade, devserver::kLostGrade);
    // Two rounds with one strike from each side make four actions, with side 1 striking first.
    ASSERT_EQ(record.actions.size(), 4u);
    EXPECT_EQ(record.actions[0].side, 1);
    EXPECT_EQ(record.actions[1].side, 2);
    EXPECT_EQ(record.actions.back().round, 2);

    record = devserver::fightOut(side(1, {{0, 100000}, {3, 100000}}), side(2, {{1, 100000}, {4, 100000}}), 30,
                                 7, true, &grade);
    // At a quarter of 100000 a strike takes at most 25000, so seven strikes cannot bring down a
    // side of 200000. The cap on actions ends this fight well before the 30 rounds.
    EXPECT_EQ(record.actions.size(), 7u);
    // With the flag set to true every action is recorded with round 0, as in the intro battle; the
    // fights above pass false and count from 1.
    for (const auto& a : record.actions) EXPECT_EQ(a.round, 0);
}
