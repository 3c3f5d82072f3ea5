// Whole records as the devserver sends them over loopback: every stage of
// its world, the intro's battle, and replies that are cut or garbled.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "BattleGallery.h"
#include "BattleTest.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/devserver/FullServer.h"

namespace battle_test {
namespace {

class RecordsPlay : public BattleTest {
protected:
    // The whole devserver on loopback answering from the world in folder,
    // on its one clock.
    void serve(const std::string& folder) {
        std::string error;
        full_.players.setNow(1000000);
        ASSERT_TRUE(full_.load(folder, &error)) << error;
        ASSERT_GT(server_.start(0), 0);
    }
    void TearDown() override {
        server_.stop();
        BattleTest::TearDown();
    }
    // The reply of a request: its id and body.
    std::pair<int, std::string> get(const std::string& query) {
        httplib::Client client("127.0.0.1", server_.port());
        auto res = client.Get("/game?" + query);
        EXPECT_TRUE(res);
        if (!res || res->body.size() < 2) return {0, ""};
        const int16_t id = static_cast<int16_t>(static_cast<uint8_t>(res->body[0]) |
                                                (static_cast<uint8_t>(res->body[1]) << 8));
        return {id, res->body.size() > 4 ? res->body.substr(4) : ""};
    }
    static void read(int id, const std::string& body) {
        ByteArray b(static_cast<unsigned>(body.size() + 1));
        b.copy(body.data(), static_cast<int>(body.size()));
        AppDatarecive::readReply(id, &b);
    }
    // Plays BattleData from its intro; false when it does not end in time.
    bool playToTheEnd(double limit) {
        TracedBattle* b = start();
        const bool ended = runUntil([&] { return b->overs > 0; }, limit);
        step(1);
        scene_->removeChild(b);
        return ended && b->overs == 1;
    }

    devserver::FullServer full_;
    devserver::GameState& state_ = full_.game;
    devserver::DevServer& server_ = full_.server;
};

// Every stage's fight plays to its end with the pictures and clips of the
// picture list, none missing.
TEST_F(RecordsPlay, EveryStageOfTheWorldPlaysToItsEnd) {
    serve(devserver::World::defaultFolder());
    {
        // An attempt left at every stage (the world's player has used up one).
        auto lock = full_.players.lock();
        for (const char* stage : {"101", "102", "103", "201", "202", "203", "301", "302", "303"})
            full_.players.current()["campaign"]["attempts"][stage] = 1;
    }
    StaticData::instance()->timeUnit = 0.4f;
    StaticData::instance()->battleType = 1;
    StaticData::instance()->stageFlag = 1;
    testing_support::LogCapture log;
    const int stages[][2] = {{1, 101}, {1, 102}, {1, 103}, {2, 201}, {2, 202}, {2, 203}, {3, 301}, {3, 302}, {3, 303}};
    for (const auto& [chapter, stage] : stages) {
        SCOPED_TRACE(stage);
        const auto [id, body] = get("ActionID=3002&ForceId=" + std::to_string(chapter) + "&BuduiID=" + std::to_string(stage));
        ASSERT_EQ(id, 3002);
        read(id, body);
        ASSERT_FALSE(BattleData::instance()->logs.empty());
        EXPECT_TRUE(playToTheEnd(240));
    }
    // The intro's battle, played as a stored report.
    StaticData::instance()->plotIndex = 1;
    read(3010, battlegallery::introReply());
    StaticData::instance()->plotIndex = 0;
    EXPECT_TRUE(playToTheEnd(120));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("image: cannot"), std::string::npos) << line;
        EXPECT_EQ(line.find("cannot be loaded"), std::string::npos) << line;
    }
}

// Cut, garbled and empty records play what they hold, or end at once.
TEST_F(RecordsPlay, ShortOrGarbledRecordsPlayWhatTheyHoldOrEnd) {
    // The world with the nine-round stage's replies cut by its switch.
    testing_support::TempDir copy;
    std::filesystem::copy(devserver::World::defaultFolder(), copy.path(), std::filesystem::copy_options::recursive);
    nlohmann::json player;
    {
        std::ifstream in(copy.path() + "player.json");
        player = nlohmann::json::parse(in);
    }
    player["campaign"]["stages"]["303"]["reply"] = "truncated";
    std::ofstream(copy.path() + "player.json") << player.dump();
    serve(copy.path());
    StaticData::instance()->timeUnit = 0.4f;

    std::vector<std::pair<int, std::string>> replies;
    replies.push_back(get("ActionID=3002&ForceId=3&BuduiID=303"));
    replies.push_back(get("ActionID=3010&Guid=stage-303"));
    // A whole reply cut at a tenth, the middle and nine tenths.
    const std::string whole = state_.stageBattle(3, 302);
    for (size_t part : {1, 5, 9}) replies.emplace_back(3002, whole.substr(0, whole.size() * part / 10));
    // Noise, and nothing at all.
    engine::Random noise(11);
    std::string garbled(600, '\0');
    for (char& c : garbled) c = static_cast<char>(noise.next() & 0xFF);
    replies.emplace_back(3010, garbled);
    replies.emplace_back(3002, garbled);
    replies.emplace_back(3010, "");
    const size_t full = state_.stageRecord(303).actions.size();
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(replies[i].first, 0);
        read(replies[i].first, replies[i].second);
        if (i < 2) {
            EXPECT_LT(BattleData::instance()->logs.size(), full);  // what the cut record still holds
        }
        EXPECT_TRUE(playToTheEnd(240));
    }
}

}  // namespace
}  // namespace battle_test
