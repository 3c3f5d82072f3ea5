// The devserver's storage state refuses with result 1 and a message, and
// changes nothing then: gold short, storage full, wrong states, unknown
// entries.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "net/ByteArray.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/StorageState.h"
#include "tools/devserver/World.h"

namespace {

using nlohmann::json;

// Puts query strings straight to a StorageState, with no server between, and checks the head of
// its replies. A test loads the World, then the state from a folder together with that world, and
// sends its requests through ask, which returns an Answer. One test prepares a player for whom the
// requests must be refused and compares the state before and after. The other follows which
// storage ids move when a piece is worn.
struct Answer {
    int id = 0;
    // Starts at a value that the unsigned byte read from a reply cannot give.
    int result = -1;
    std::string message;
};

// Builds the request by hand from the query, then reads the reply in wire order: id, a second
// short that is dropped, the result byte and the message. Whatever follows the message stays
// unread.
Answer ask(devserver::StorageState& state, const std::string& query) {
    devserver::Request r;
    r.items = devserver::splitQuery(query);
    r.id = std::atoi(r.value("ActionID").c_str());
    const devserver::Reply reply = state.answer(r);
    // The extra byte keeps the buffer's size above zero even for an empty body.
    ByteArray b(static_cast<unsigned>(reply.body.size() + 1));
    b.copy(reply.body.data(), static_cast<int>(reply.body.size()));
    Answer a;
    a.id = b.read_short();
    b.read_short();
    a.result = b.read_uchar();
    a.message = b.read_wstring();
    return a;
}

TEST(StorageStateTest, RefusalsAreResultOneWithAMessageAndChangeNothing) {
    devserver::World world;
    std::string error;
    ASSERT_TRUE(world.load(devserver::World::defaultFolder(), &error)) << error;
    // The world's player with every open slot taken, no stack yet of what
    // the box holds, and no gold.
    std::ifstream in(devserver::World::defaultFolder() + "player.json");
    json player = json::parse(in);
    json items = json::array();
    // With no stack of 101 or 518 to add to, what the box gives needs a slot of its own, which the
    // full storage cannot offer.
    for (const json& i : player["storage"]["items"])
        if (i["itemId"] != 101 && i["itemId"] != 518) items.push_back(i);
    player["storage"]["items"] = items;
    // Counts the filtered list: if 2 of 10 items were dropped, 8 slots are open and 8 are taken.
    player["storage"]["openSlots"] = items.size();
    player["summary"]["coins"] = 0;
    testing_support::TempDir dir;
    dir.write("player.json", player.dump());
    devserver::StorageState state;
    ASSERT_TRUE(state.load(dir.path(), world, &error)) << error;
    // A copy taken before the first row, to be compared after the last.
    const json before = state.storage();

    // The rows run in order on one state that is not reloaded. The long name has 13 letters, one
    // more than the limit.
    const struct {
        const char* query;
        const char* message;
    } rows[] = {
        {"ActionID=1007&OpenSum=1", "Not enough gold: 50 needed."},
        {"ActionID=1003&Optype=1&OpenSum=84", "The storage cannot grow that far."},
        {"ActionID=1003&Optype=1&OpenSum=0", "The storage cannot grow that far."},
        {"ActionID=4002&ShopId=511&Num=1", "The storage is full."},
        {"ActionID=4002&ShopId=512&Num=1&PropsStr=", "A name has 1 to 12 characters."},
        {"ActionID=4002&ShopId=512&Num=1&PropsStr=abcdefghijklm", "A name has 1 to 12 characters."},
        {"ActionID=4002&ShopId=606&Num=1", "Not enough pieces: 10 needed."},
        {"ActionID=4002&ShopId=514&Num=1", "This item is used elsewhere."},
        {"ActionID=4002&ShopId=999&Num=1", "You have no such item."},
        {"ActionID=1120&OpType=3&StorageId=E2&Num=1", "It is bound already."},
        {"ActionID=1120&OpType=2&StorageId=E1&Num=1", "Nothing to receive yet."},
        {"ActionID=1120&OpType=5&StorageId=E1&Num=1", "It is not unbinding."},
        {"ActionID=1046&OpType=1&CardBitId=1&OldStorageId=&NewStorageId=P1&ItemType=0", "That cannot be worn."},
        {"ActionID=1027&ActionType=1&CardBitId=9&OldGeneralId=0&GeneralId=100002",
         "That hero is in battle already."},
        {"ActionID=4010&Optype=2&GeneralId=100001", "The lord cannot leave."},
        {"ActionID=4010&Optype=2&GeneralId=100003", "A hero in battle cannot leave."},
        {"ActionID=1231&OpType=1&ShopId=403&CompositeNum=1", "This gem is the last of its line."},
        {"ActionID=1231&OpType=1&ShopId=402&CompositeNum=1", "Not enough gems: 3 needed."},
        {"ActionID=1701&CardBitID=1&Index=5&StorageId=M1", "No such manual slot."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        const Answer a = ask(state, row.query);
        // Skips the nine characters of "ActionID="; atoi then stops at the ampersand, so the first
        // row gives 1007.
        EXPECT_EQ(a.id, std::atoi(row.query + 9));
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(a.message, row.message);
    }
    // One comparison after the loop covers the rows together, since nothing resets the state
    // between them.
    EXPECT_EQ(state.storage(), before);
    EXPECT_EQ(state.goldDelta(), 0);
    // The two refused names must not have replaced this one.
    EXPECT_EQ(state.nickname(), "Lord Aren");
}

// A piece worn at once goes on the lord in place of the lord's piece of its
// kind, which goes back into the storage; a kind the lord lacks takes none.
TEST(StorageStateTest, APieceWornAtOnceTakesTheLordsPieceOfItsKind) {
    devserver::World world;
    std::string error;
    ASSERT_TRUE(world.load(devserver::World::defaultFolder(), &error)) << error;
    devserver::StorageState state;
    ASSERT_TRUE(state.load(devserver::World::defaultFolder(), world, &error)) << error;
    // Collects the ids as a set, so the order of the pieces in the storage does not matter.
    auto held = [&] {
        std::set<std::string> ids;
        const json storage = state.storage();
        for (const json& e : storage["equips"]) ids.insert(e.value("storageId", ""));
        return ids;
    };
    const struct {
        const char* piece;  // in the storage: E1 a sword, E3 a helmet
        const char* back;   // the lord's piece back in the storage, or none
    } rows[] = {{"E1", "W1"}, {"E3", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.piece);
        // Taken anew for each row because the state carries on: of the ids named here the storage
        // holds E1 and E3, then E3 and W1, then W1.
        const std::set<std::string> before = held();
        const Answer a = ask(state, std::string("ActionID=1046&OpType=5&CardBitId=0&OldStorageId=&NewStorageId=") +
                                        row.piece + "&ItemType=0");
        EXPECT_EQ(a.result, 0) << a.message;
        std::set<std::string> want = before;
        want.erase(row.piece);
        // An empty text has a zero first character, so the helmet row adds nothing.
        if (*row.back) want.insert(row.back);
        // Comparing whole sets also catches a piece that got lost or doubled, not just the one
        // that moved.
        EXPECT_EQ(held(), want);
    }
}

}  // namespace
