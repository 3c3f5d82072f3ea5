// The devserver's social world as it loads: it names only players and
// generals the world has, and its fights read back through the game's readers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "game/data/BattleData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "net/ByteArray.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/SocialWorld.h"
#include "tools/devserver/World.h"

using nlohmann::json;

namespace {

// Loads the devserver's social world against a loaded game state, then plays its requests over
// loopback HTTP. SetUp loads the world first and the game state from it, because a SocialWorld is
// checked against that state. Tests that need wrong or unusual data hand an edit to copyWith and
// load from the folder it returns, while the rest load the default folder. Fight replies go
// through the game's reader into singletons, and other replies are searched as raw bytes for
// UTF-16LE text.
class SocialWorldLoad : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world_.load(folder_, &error)) << error;
        ASSERT_TRUE(game_.load(folder_, world_, &error)) << error;
    }
    // A copy of the world's social and player files with social.json edited.
    std::string copyWith(const std::function<void(json&)>& edit) {
        // Starts from the untouched file in folder_ on each call, so the edits of successive rows
        // do not add up.
        std::ifstream in(folder_ + "social.json");
        json doc = json::parse(in);
        edit(doc);
        tmp_.write("social.json", doc.dump());
        std::ifstream player(folder_ + "player.json");
        // The empty braces are a default istreambuf_iterator, which marks the end of the stream,
        // so the whole file is copied.
        tmp_.write("player.json", std::string(std::istreambuf_iterator<char>(player), {}));
        return tmp_.path();
    }
    const std::string folder_ = devserver::World::defaultFolder();
    devserver::World world_;
    devserver::GameState game_;
    testing_support::TempDir tmp_;
};

TEST_F(SocialWorldLoad, NamesOnlyWhatTheWorldHas) {
    devserver::SocialWorld social;
    std::string error;
    // The unedited folder has to load first; otherwise a refusal below would not prove that the
    // row's edit caused it.
    EXPECT_TRUE(social.load(folder_, game_, &error)) << error;
    const struct {
        const char* what;
        std::function<void(json&)> edit;
        const char* reason;
    } broken[] = {
        {"friend",
         [](json& d) {
             d["friends"].push_back({{"userId", 999}});
         },
         "unknown friend 999"},
        {"report", [](json& d) { d["reports"][0]["opponent"] = 998; }, "report against unknown player 998"},
        {"card", [](json& d) { d["players"][0]["cards"][0]["generalId"] = 1; }, "unknown general"},
        {"self", [](json& d) { d["players"][0]["userId"] = 501; }, "is not a new other player"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        devserver::SocialWorld bad;
        // Without the clear, a message left from the row before could satisfy the search below.
        error.clear();
        EXPECT_FALSE(bad.load(copyWith(b.edit), game_, &error));
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
    }
}

TEST_F(SocialWorldLoad, AFightReadsBackAsAPlayerBattle) {
    devserver::SocialWorld social;
    std::string error;
    ASSERT_TRUE(social.load(folder_, game_, &error)) << error;
    devserver::DevServer server;
    social.install(server, game_);
    // Port 0 asks the system for a free one, so the client has to take the real number from
    // port().
    ASSERT_GT(server.start(0), 0);
    httplib::Client client("127.0.0.1", server.port());
    auto fight = client.Get("/game/?ActionID=3004&ToUserId=611&AttackGetID=0&ToUserQuHao=0");
    ASSERT_TRUE(fight);
    // Guards the two lines below, where a shorter reply would make the length negative.
    ASSERT_GE(fight->body.size(), 4u);
    ByteArray body(static_cast<unsigned>(fight->body.size()));
    // Skips the 4-byte reply header, as the reader expects the body alone.
    body.copy(fight->body.data() + 4, static_cast<int>(fight->body.size()) - 4);
    StaticData::instance()->plotIndex = 0;
    ASSERT_TRUE(AppDatarecive::readReply(3004, &body));
    const BattleData* d = BattleData::instance();
    EXPECT_EQ(d->result, 0);
    EXPECT_EQ(d->side2.userId, 611);
    EXPECT_EQ(d->side2.generals.size(), 2u);
    EXPECT_FALSE(d->logs.empty());
    const std::string guid = d->battleGuid;
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test.
    EXPECT_EQ(guid.rfind("fight-", 0), 0u) << guid;
    EXPECT_EQ(body.length(), 0);  // every byte read, in step
    // The fight is the newest report now, and replays as itself.
    auto page = client.Get("/game/?ActionID=2012&PageIndex=0&PageSize=9");
    ASSERT_TRUE(page);
    // The page is not decoded; the guid is looked for in the encoding it has on the wire.
    EXPECT_NE(page->body.find(wire::utf16le(guid)), std::string::npos);
    auto replay = client.Get("/game/?ActionID=3010&Guid=" + guid);
    ASSERT_TRUE(replay);
    EXPECT_GT(replay->body.size(), 100u);
    server.stop();
    BattleData::freeInstance();
    StaticData::freeInstance();
}

// Agreeing to an application with the friend list full is refused and
// keeps the application; turning it down still works.
TEST_F(SocialWorldLoad, AFullFriendListTakesNoOneMore) {
    devserver::SocialWorld social;
    std::string error;
    // The limit becomes the number of friends the file holds, so the list starts full whatever
    // that number is.
    ASSERT_TRUE(social.load(copyWith([](json& d) { d["friendLimit"] = d["friends"].size(); }), game_, &error))
        << error;
    devserver::DevServer server;
    social.install(server, game_);
    ASSERT_GT(server.start(0), 0);
    httplib::Client client("127.0.0.1", server.port());
    // A request that fails gives an empty string, so the search for a message fails instead of a
    // null result being read.
    auto operate = [&](int op, int id) {
        auto res = client.Get("/game/?ActionID=2003&OpType=" + std::to_string(op) + "&DefUserId=" + std::to_string(id));
        return res ? res->body : std::string();
    };
    // The order matters. With n friends and limit n, 607 is refused and its application stays,
    // which the next line needs to turn it down. Dropping 601 leaves n-1 friends, so 608 then
    // fits.
    EXPECT_NE(operate(1, 607).find(wire::utf16le("Your friend list is full.")), std::string::npos);
    EXPECT_NE(operate(2, 607).find(wire::utf16le("You turned")), std::string::npos);
    EXPECT_NE(operate(3, 601).find(wire::utf16le("no longer your friend")), std::string::npos);
    EXPECT_NE(operate(1, 608).find(wire::utf16le("is now your friend")), std::string::npos);
    server.stop();
}

}  // namespace
