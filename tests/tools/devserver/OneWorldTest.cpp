// The whole devserver on loopback as one world: what one service changes,
// every other one then answers; each account plays its own player; one
// owner per request id; one clock; the players kept in a save file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/FileContents.h"
#include "support/TempDir.h"
#include "support/WireWriter.h"
#include "tools/devserver/FullServer.h"

namespace {

// Reads reply bodies as the wire writer writes them.
class Reader {
public:
    // The tests here read replies with this small reader and not with the game's ByteArray. A read
    // past the end gives 0 or an empty text and does not move, so a short reply fails a comparison
    // and does not crash the test.
    explicit Reader(std::string bytes) : b_(std::move(bytes)) {}
    int u8() { return at(1) ? static_cast<uint8_t>(b_[p_++]) : 0; }
    int i16() {
        if (!at(2)) return 0;
        // The casts to uint8_t stop a high byte from being sign-extended. The cast to int16_t then
        // restores the sign of the whole: FF FF gives -1.
        const int v = static_cast<int16_t>(static_cast<uint8_t>(b_[p_]) | (static_cast<uint8_t>(b_[p_ + 1]) << 8));
        p_ += 2;
        return v;
    }
    int32_t i32() {
        if (!at(4)) return 0;
        uint32_t v = 0;
        // Built from the last byte down, since the wire is little-endian: A2 86 01 00 gives
        // 0x000186A2 = 100002.
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(b_[p_ + static_cast<size_t>(k)]);
        p_ += 4;
        return static_cast<int32_t>(v);
    }
    // ASCII texts only: every second byte dropped.
    std::string wstr() {
        // The length counts bytes, not characters, and has no sign: 40000 comes out of i16() as
        // -25536 and the mask makes it 40000 again.
        const size_t n = static_cast<size_t>(i16()) & 0xffff;
        std::string out;
        // Two bytes a character, of which the low one is kept. The at(1) test ends the loop when
        // the length promises more than the body holds.
        for (size_t i = 0; i < n && at(1); i += 2, p_ += 2) out += b_[p_];
        return out;
    }
    // A record closes with the count of extra bytes after its known fields, and skipping them puts
    // the reader at the next record. Every list loop below needs this call, or all later fields
    // are read from the wrong place.
    void end() {
        const int skip = i16();
        if (skip > 0) p_ += static_cast<size_t>(skip);
    }
    // True once the body is used up. The adventure board's test uses it to tell a reply with two
    // balances from one with three.
    bool done() const { return p_ >= b_.size(); }

private:
    // The one bounds check behind every read. After a skip past the end p_ may be larger than the
    // size, and this is then simply false.
    bool at(size_t n) const { return p_ + n <= b_.size(); }
    std::string b_;
    size_t p_ = 0;
};

// The shape many replies share: a result byte, a message, then fields of their own. The rest
// reader stands right after the message, so a test goes on reading from there. The starting code
// -1 cannot come off the wire, where the byte is 0 to 255.
struct Result {
    int id = 0;
    int code = -1;
    std::string message;
    Reader rest{""};
};

// Runs the full server on a loopback port and talks to it over HTTP. The members are public
// because the row lambdas and the free page readers below call them through a OneWorld reference.
class OneWorld : public ::testing::Test {
public:
    void SetUp() override { start(); }

    void start(const std::string& savePath = {}, const std::string& world = devserver::World::defaultFolder()) {
        // This replaces a server still held, so callers reset the client and the old server first
        // when the old one's save matters.
        full_ = std::make_unique<devserver::FullServer>();
        // The clock first: cool-downs the world starts with count from it.
        full_->players.setNow(1000000);
        std::string error;
        ASSERT_TRUE(full_->load(world, &error, savePath)) << error;
        // Port 0 lets the system pick a free one, so tests can run side by side. The client then
        // asks the server which port it got.
        ASSERT_GT(full_->server.start(0), 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", full_->server.port());
    }
    // The save's writer has written every change so far.
    void flushSave() { ASSERT_TRUE(full_->save()); }
    void restart(const std::string& savePath) {
        // The order matters. The client goes first, then the old server, which on its way out
        // writes what is still unsaved. Only then may the new one read the same file. Sessions are
        // not carried over, so tests log in again.
        client_.reset();
        full_.reset();
        start(savePath);
    }

    // No answer and a status other than 200 both become an empty body, which the callers see as id
    // 0 and an empty reply.
    std::string get(const std::string& path) {
        auto res = client_->Get(path);
        return res && res->status == 200 ? res->body : std::string();
    }
    // The body of a game reply (its id in *id).
    std::string ask(const std::string& query, const std::string& sid, int* id = nullptr) {
        // The session goes last, so a query must not bring a Sid of its own. The body returned is
        // without the 4-byte header, and the id is taken from the header's first two bytes.
        const std::string body = get("/game/?" + query + "&Sid=" + sid);
        Reader r(body);
        const int replyId = r.i16();
        if (id) *id = replyId;
        return body.size() >= 4 ? body.substr(4) : std::string();
    }
    // Only for replies that begin with a result byte and a message. The id is kept as well, for
    // tests that must know which request was answered.
    Result result(const std::string& query, const std::string& sid) {
        Result out;
        const std::string body = ask(query, sid, &out.id);
        out.rest = Reader(body);
        out.code = out.rest.u8();
        out.message = out.rest.wstr();
        return out;
    }
    // The role login of an account with a role in the world: its session id.
    std::string logIn(const std::string& account, const std::string& roleId) {
        // Cutting the header off throws when the answer is shorter than 4 bytes, so a failed
        // request ends the test here and not in later comparisons.
        Reader roles(get("/login/?ActionID=20004&Pid=" + account).substr(4));
        EXPECT_EQ(roles.u8(), 1);
        // The role login is accepted with the role session of the list just asked, so both
        // requests are made on each log-in.
        const std::string roleSession = roles.wstr();
        Reader login(
            get("/login/?ActionID=20005&Pid=" + account + "&RoleId=" + roleId + "&RoleSession=" + roleSession).substr(4));
        EXPECT_EQ(login.u8(), 1);
        return login.wstr();
    }

    struct Summary {
        std::string name;
        int level = 0, premium = 0, coins = 0, strength = 0;
    };
    // The reply has no field names, so every field before the wanted ones has to be read with its
    // exact width. A field added or resized in 1005 must be changed here too, or strength and all
    // after it shift.
    Summary summary(const std::string& sid) {
        Reader r(ask("ActionID=1005", sid));
        Summary s;
        s.name = r.wstr();
        r.i32();
        s.level = r.i16();
        s.premium = r.i32();
        r.i16(), r.i16(), r.i32();
        s.coins = r.i32();
        // The commas run these reads from left to right, which function arguments would not
        // promise.
        r.i16(), r.i16(), r.wstr(), r.u8(), r.i32(), r.i32(), r.u8(), r.i16(), r.i16(), r.i32(), r.i32();
        s.strength = r.i32();
        return s;
    }
    // 1010: item id -> count of the stacks, and the equipment's item ids.
    std::map<int, int> items(const std::string& sid, std::vector<int>* equips = nullptr) {
        // The reply holds two lists, pieces of equipment and then stacks. The first must be read
        // to its end to reach the second, even when the caller does not ask for the pieces.
        Reader r(ask("ActionID=1010&EquipType=0", sid));
        r.i16(), r.i32();
        const int n = r.i16();
        for (int i = 0; i < n; ++i) {
            r.wstr();
            const int itemId = r.i32();
            // A piece is an entry of its own, so two equal swords put the id here twice and tests
            // count it with std::count.
            if (equips) equips->push_back(itemId);
            r.i32(), r.i16(), r.wstr(), r.wstr(), r.u8(), r.i32(), r.i32(), r.i32();
            r.end();
        }
        r.i32(), r.i16();
        std::map<int, int> out;
        // This count is four bytes wide, while the one of the equipment list is two.
        const int m = r.i32();
        for (int i = 0; i < m; ++i) {
            r.wstr();
            const int itemId = r.i32();
            // Added up and not set, since one item may lie in several stacks: 20 and 5 of item 101
            // give 25.
            out[itemId] += r.i32();
            r.i16(), r.i16();
            r.end();
        }
        return out;
    }
    // The count of each gem by its shop id. Tests read a gem with [], which gives 0 for one the
    // player does not hold.
    std::map<int, int> gems(const std::string& sid) {
        Reader r(ask("ActionID=1230", sid));
        r.wstr();
        std::map<int, int> out;
        const int n = r.i16();
        for (int i = 0; i < n; ++i) {
            const int shopId = r.i32();
            out[shopId] = r.i32();
            r.end();
        }
        return out;
    }
    // The heroes of 1012's cards.
    std::vector<int> cards(const std::string& sid) {
        Reader r(ask("ActionID=1012", sid));
        std::vector<int> out;
        const int n = r.i16();
        for (int i = 0; i < n; ++i) {
            r.i16();
            // The worn pieces with their upgrade gold and next-level texts.
            const int pieces = r.i16();
            // The worn pieces come before the hero's id and their number differs from card to
            // card, so they have to be walked one by one to reach it.
            for (int p = 0; p < pieces; ++p) {
                r.wstr(), r.i32(), r.i16(), r.wstr(), r.wstr(), r.i32(), r.wstr(), r.wstr();
                r.i32(), r.u8(), r.i32(), r.i32();
                r.end();
            }
            // The order of the cards is kept, and a card's own number is not.
            out.push_back(r.i32());
            r.i32(), r.i32(), r.i32(), r.i32(), r.i16();
            r.u8(), r.u8(), r.i16(), r.i16(), r.i16(), r.i16(), r.i16(), r.i16(), r.wstr(), r.wstr();
            r.end();
        }
        return out;
    }
    // The card slots of 1047 or 3516 (card id -> hero, 0 empty), and the
    // formation's pots (pot -> hero).
    struct Formation {
        // Maps by card id and by pot, so a test can ask for one place without knowing the order of
        // the reply.
        std::map<int, int> slots;
        std::map<int, int> pots;
    };
    // Shared by 1047 and 3516, which send the slots alike. It leaves the reader at the first field
    // after them, where the two replies differ.
    static void readSlots(Reader& r, Formation& f) {
        const int n = r.i16();
        for (int i = 0; i < n; ++i) {
            const int cardId = r.i16();
            // An empty slot is a short record: the flag 0 and its end, with no hero fields. It is
            // still entered, as hero 0.
            if (r.u8() == 0) {
                f.slots[cardId] = 0;
                r.end();
                continue;
            }
            f.slots[cardId] = r.i32();
            r.i16(), r.i32(), r.i32(), r.i16(), r.i16(), r.i16(), r.i16(), r.i16(), r.i16(), r.i16();
            r.wstr(), r.wstr(), r.i16();
            const int skills = r.i16();
            for (int k = 0; k < skills; ++k) {
                r.wstr(), r.i32(), r.i32(), r.i16(), r.u8(), r.u8();
                r.end();
            }
            // A filled slot closes with two skip counts in a row, an empty one with a single one.
            // Reading only one here would take the second for the next card id.
            r.end(), r.end();
        }
    }
    // Only the pots the reply lists are entered, so tests looking up another one with [] get 0.
    static void readPots(Reader& r, Formation& f) {
        const int n = r.i16();
        for (int i = 0; i < n; ++i) {
            const int pot = r.u8();
            f.pots[pot] = r.i32();
            r.end();
        }
    }
    Formation campaign(const std::string& sid) {
        Reader r(ask("ActionID=1047", sid));
        Formation f;
        readSlots(r, f);
        // The fields between the two lists: five here, two in 3516. This is the only difference
        // between the two readers.
        r.i16(), r.i16(), r.i16(), r.u8(), r.i16();
        readPots(r, f);
        return f;
    }
    Formation fightFormation(const std::string& sid) {
        Reader r(ask("ActionID=3516&FightType=31000", sid));
        Formation f;
        readSlots(r, f);
        r.i16(), r.i16();
        readPots(r, f);
        return f;
    }
    // The user ids and names of a 2001 list (1 friends, 3 applications).
    std::map<int, std::string> social(const std::string& sid, int list) {
        // Keyed by user id, so a test can look up a name or count an id. The name is the second
        // text after the id, and the first one is read past.
        Reader r(ask("ActionID=2001&OpType=" + std::to_string(list), sid));
        r.wstr();
        std::map<int, std::string> out;
        const int n = r.i16();
        for (int i = 0; i < n; ++i) {
            r.wstr();
            const int userId = r.i32();
            r.wstr();
            out[userId] = r.wstr();
            r.i16(), r.wstr(), r.i16(), r.i32(), r.i16(), r.u8(), r.i16(), r.i32(), r.i32();
            r.end();
        }
        return out;
    }
    // Whether a reply body holds the hero's id (a battle record's generals).
    static bool holds(const std::string& body, int32_t generalId) {
        // Looks for the id's four bytes as the wire writer writes them: 100002 is A2 86 01 00. The
        // match may stand anywhere in the body, so tests use it on hero ids, which are large
        // enough not to turn up by chance easily.
        wire::WireWriter w;
        w.i32(generalId);
        return body.find(w.bytes()) != std::string::npos;
    }

    // The save files' folder: it goes after the server, whose writer may
    // still be writing into it.
    testing_support::TempDir dir;
    // Declared before the client, so the client is destroyed first and holds no connection to a
    // server that is gone.
    std::unique_ptr<devserver::FullServer> full_;
    std::unique_ptr<httplib::Client> client_;
};

// Each row: requests across services, then the replies that must agree.
TEST_F(OneWorld, WhatOneServiceChangesTheOthersAnswer) {
    // The rows take the fixture as an argument and capture nothing, so each can be read as a small
    // test of its own.
    const struct Row {
        const char* name;
        std::function<void(OneWorld&, const std::string& sid)> check;
    } rows[] = {
        {"a mall purchase shows in storage and the summary",
         [](OneWorld& t, const std::string& sid) {
             // Both states are read before the purchase, so the checks are on differences and do
             // not depend on what the world starts a player with.
             const auto before = t.items(sid);
             const Summary gold = t.summary(sid);
             Result bought = t.result("ActionID=5001&ShopId=101&Num=1", sid);
             ASSERT_EQ(bought.code, 0) << bought.message;
             // The reply carries the coins left, so the same sum is checked in the answer and
             // again in the summary: 100 less in both.
             EXPECT_EQ(bought.rest.i32(), gold.coins - 100);
             EXPECT_EQ(t.items(sid)[101], before.at(101) + 1);
             EXPECT_EQ(t.summary(sid).coins, gold.coins - 100);
             // Equipment bought is a piece of its own.
             ASSERT_EQ(t.result("ActionID=5001&ShopId=205&Num=1", sid).code, 0);
             std::vector<int> equips;
             t.items(sid, &equips);
             // A new player has no piece 205, so exactly one means the purchase made one piece and
             // not a stack.
             EXPECT_EQ(std::count(equips.begin(), equips.end(), 205), 1);
         }},
        {"a gem exchange shows in the gem list",
         [](OneWorld& t, const std::string& sid) {
             const int before = t.gems(sid)[401];
             ASSERT_EQ(t.result("ActionID=5006&ShopId=401", sid).code, 0);
             EXPECT_EQ(t.gems(sid)[401], before + 1);
         }},
        {"a levy, a sign-in gift, a pick and a gift code show in storage",
         [](OneWorld& t, const std::string& sid) {
             auto before = t.items(sid);
             Result levy = t.result("ActionID=1506&ModelId=96", sid);
             ASSERT_EQ(levy.code, 0) << levy.message;
             // Reading a missing item with [] gives 0, so this also holds for a player who had
             // none.
             EXPECT_EQ(t.items(sid)[101], before[101] + 2);

             // The storage is read afresh before every gift, so each one is measured alone and not
             // together with those before it.
             before = t.items(sid);
             ASSERT_EQ(t.result("ActionID=1761&ReceiveDay=2", sid).code, 0);
             EXPECT_NE(t.items(sid), before);

             before = t.items(sid);
             // What the pick gives is not fixed, so the item and its count are taken from the
             // reply and then looked for.
             Reader pick(t.ask("ActionID=4009", sid));
             pick.u8();
             const int won = pick.i32(), count = pick.i32();
             ASSERT_GT(count, 0);
             auto after = t.items(sid);
             std::vector<int> equips;
             t.items(sid, &equips);
             // A pick may be a stack, a piece of equipment or a gem, and these are kept in three
             // different lists. One of them must show it.
             EXPECT_TRUE(after[won] == before[won] + count || std::count(equips.begin(), equips.end(), won) > 0 ||
                         t.gems(sid).count(won))
                 << won;

             before = t.items(sid);
             Reader code(t.ask("ActionID=1060&ActivityCodeId=WELCOME", sid));
             ASSERT_EQ(code.u8(), 0);
             after = t.items(sid);
             EXPECT_EQ(after[101], before[101] + 5);
             EXPECT_EQ(after[102], before[102] + 2);
         }},
        {"a hero put into an empty slot is on every card list and can be placed",
         [](OneWorld& t, const std::string& sid) {
             // Hero 100005 is held but on no card, and slot 4 is empty, hence the old hero 0.
             Result put = t.result("ActionID=1027&ActionType=1&CardBitId=4&OldGeneralId=0&GeneralId=100005", sid);
             ASSERT_EQ(put.code, 0) << put.message;
             const std::vector<int> held = t.cards(sid);
             EXPECT_NE(std::find(held.begin(), held.end(), 100005), held.end());
             EXPECT_EQ(t.campaign(sid).slots[4], 100005);
             EXPECT_EQ(t.fightFormation(sid).slots[4], 100005);
             // Only a hero on a card is placed here, so this step comes after the slot was filled.
             Result placed = t.result("ActionID=1048&FightId=1&Optype=1&PotIdx=0&GernalID=100005&PotIdX2=0", sid);
             EXPECT_EQ(placed.code, 0) << placed.message;
             EXPECT_EQ(t.campaign(sid).pots[0], 100005);
         }},
        {"a hero taken off the formation no longer fights for the player",
         [](OneWorld& t, const std::string& sid) {
             // The hero must be in the record before he is taken off, or his absence afterwards
             // would prove nothing.
             EXPECT_TRUE(holds(t.ask("ActionID=3004&ToUserId=602&AttackGetID=0", sid), 100002));
             Result off = t.result("ActionID=1048&FightId=1&Optype=2&PotIdx=4&GernalID=100002&PotIdX2=0", sid);
             ASSERT_EQ(off.code, 0) << off.message;
             EXPECT_FALSE(holds(t.ask("ActionID=3004&ToUserId=602&AttackGetID=0", sid), 100002));
         }},
        {"a dismissal's gold is in the summary and in the next purchase",
         [](OneWorld& t, const std::string& sid) {
             const int coins = t.summary(sid).coins;
             Result gone = t.result("ActionID=4010&Optype=2&GeneralId=100007", sid);
             ASSERT_EQ(gone.code, 0) << gone.message;
             // The gold a dismissal pays is read from the reply, so the row does not depend on the
             // hero's level or price.
             const int gained = gone.rest.i32();
             ASSERT_GT(gained, 0);
             EXPECT_EQ(t.summary(sid).coins, coins + gained);
             Result bought = t.result("ActionID=5001&ShopId=101&Num=1", sid);
             // The shop has to count from the raised balance. With 300 gained, a purchase of 100
             // leaves the player 200 above the start.
             EXPECT_EQ(bought.rest.i32(), coins + gained - 100);
             EXPECT_EQ(t.summary(sid).coins, coins + gained - 100);
         }},
        {"a boss fight spends strength and starts the cool-down that the one speed-up ends",
         [](OneWorld& t, const std::string& sid) {
             const Summary before = t.summary(sid);
             // The same request is sent three times: accepted, refused while the cool-down runs,
             // and accepted again once that was paid off.
             const std::string fight = "ActionID=1405&ManageGuid=boss-north&OperType=1";
             ASSERT_EQ(t.result(fight, sid).code, 0);
             EXPECT_EQ(t.summary(sid).strength, before.strength - 1);
             EXPECT_EQ(t.result(fight, sid).code, 1) << "cooling down";
             // Optype 1 only asks the price and ends nothing. Optype 2 pays and ends the
             // cool-down.
             Result asked = t.result("ActionID=1017&ColdTimeType=24&ColdListId=1&Optype=1", sid);
             EXPECT_EQ(asked.code, 0) << asked.message;
             ASSERT_EQ(t.result("ActionID=1017&ColdTimeType=24&ColdListId=1&Optype=2", sid).code, 0);
             EXPECT_EQ(t.result(fight, sid).code, 0) << "the cool-down was bought off";
         }},
        {"the strength pair is bought as stamina is, and shows in the summary",
         [](OneWorld& t, const std::string& sid) {
             // One summary for both requests: a drop of exactly 20 after asking and buying shows
             // that asking costs nothing.
             const Summary before = t.summary(sid);
             Result asked = t.result("ActionID=1774&OpType=3", sid);
             EXPECT_EQ(asked.code, 0);
             EXPECT_EQ(asked.message, "Strength#$#Buy 5 strength for 20 ZEV coins?");
             ASSERT_EQ(t.result("ActionID=1774&OpType=4", sid).code, 0);
             EXPECT_EQ(t.summary(sid).premium, before.premium - 20);
             EXPECT_EQ(t.summary(sid).strength, before.strength + 5);
         }},
        {"a refused purchase changes nothing anywhere",
         [](OneWorld& t, const std::string& sid) {
             // Whole bodies are compared and not single fields, so a change in any part of the
             // summary, the storage or the shop's goods is seen.
             const std::string summary = t.ask("ActionID=1005", sid), storage = t.ask("ActionID=1010&EquipType=0", sid);
             const std::string goods = t.ask("ActionID=5008&MqItemSort=1", sid);
             EXPECT_EQ(t.result("ActionID=5001&ShopId=103&Num=1", sid).code, 1);  // sold out
             EXPECT_EQ(t.result("ActionID=5006&ShopId=402", sid).code, 1);        // too little material
             EXPECT_EQ(t.ask("ActionID=1005", sid), summary);
             EXPECT_EQ(t.ask("ActionID=1010&EquipType=0", sid), storage);
             EXPECT_EQ(t.ask("ActionID=5008&MqItemSort=1", sid), goods);
         }},
    };
    // A fresh account's player for each row.
    int next = 0;
    // The accounts are 88001 to 88009. As each row has a player nobody touched, rows can be added
    // or moved without changing the others.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string account = "8800" + std::to_string(++next);
        Reader roles(get("/login/?ActionID=20004&Pid=" + account).substr(4));
        ASSERT_EQ(roles.u8(), 1);
        const std::string roleSession = roles.wstr();
        // RoleId 0, since these accounts have no role. They play a copy of the world's starting
        // player.
        Reader login(get("/login/?ActionID=20005&Pid=" + account + "&RoleId=0&RoleSession=" + roleSession).substr(4));
        ASSERT_EQ(login.u8(), 1);
        row.check(*this, login.wstr());
    }
}

// Each account sees its own player, an application from one reaches the
// other, and a restart with the save file keeps both.
TEST_F(OneWorld, TwoAccountsPlayTheirOwnPlayersAndASaveKeepsBoth) {
    const std::string save = dir.path() + "world.json";
    // SetUp has already started a server without a save file, so it is replaced by one that has a
    // path. The file does not exist yet and the world starts from its folder.
    restart(save);
    std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    EXPECT_EQ(summary(aren).name, "Lord Aren");
    EXPECT_EQ(summary(cael).name, "Lord Cael");
    const int coins = summary(aren).coins;
    ASSERT_EQ(result("ActionID=5001&ShopId=101&Num=1", aren).code, 0);
    EXPECT_EQ(summary(aren).coins, coins - 100);
    // Both checks are needed: the buyer paid, and the other account, read after the purchase, did
    // not.
    EXPECT_EQ(summary(cael).coins, coins);
    ASSERT_EQ(result("ActionID=4010&Optype=2&GeneralId=100007", cael).code, 0);
    EXPECT_EQ(summary(aren).coins, coins - 100);
    // An application from one reaches the other; agreeing makes both friends.
    Result applied = result("ActionID=2003&OpType=5&DefUserId=503", aren);
    ASSERT_EQ(applied.code, 0) << applied.message;
    // The second application is refused while the first is still open.
    EXPECT_EQ(result("ActionID=2003&OpType=5&DefUserId=503", aren).code, 1);
    EXPECT_EQ(social(cael, 3)[501], "Lord Aren");
    // The application stands only in the list of the one who received it, not in the sender's.
    EXPECT_EQ(social(aren, 3).count(503), 0u);

    // No flush goes before this restart: stopping the old server has to write the last changes by
    // itself.
    restart(save);
    aren = logIn("10001", "501");
    cael = logIn("10002", "503");
    EXPECT_EQ(summary(aren).coins, coins - 100);
    // Only more than before, since the gold of the dismissal was not noted down.
    EXPECT_GT(summary(cael).coins, coins);
    // Both players began with the same storage, so the one item bought is the whole difference
    // between them.
    EXPECT_EQ(items(aren)[101], items(cael)[101] + 1);
    ASSERT_EQ(social(cael, 3)[501], "Lord Aren");
    // The application was made before the restart and is agreed to after it, so the save must have
    // kept it for both sides.
    Result agreed = result("ActionID=2003&OpType=1&DefUserId=501", cael);
    ASSERT_EQ(agreed.code, 0) << agreed.message;
    EXPECT_EQ(social(cael, 1)[501], "Lord Aren");
    EXPECT_EQ(social(aren, 1)[503], "Lord Cael");
    EXPECT_EQ(social(cael, 3).count(501), 0u);
    // No temporary file is left beside it.
    flushSave();
    // A write goes through a temporary file beside the save. It must be gone once the flush has
    // waited for the writer.
    EXPECT_FALSE(std::filesystem::exists(save + ".tmp"));
}

// The friends a stage line-up summons are the player's friends of the social
// world: an enemy is not one; another account's role is once both agreed.
TEST_F(OneWorld, ASummonableFriendIsAFriendOfTheSocialWorld) {
    const std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    const std::string notAFriend = "This player is not your friend.";
    EXPECT_EQ(summary(cael).name, "Lord Cael");
    // Summons one to stage 1-1's line-up: the refusal's text, empty when he joins.
    auto invite = [&](int userId) {
        result("ActionID=3007&ForceId=1&BuduiID=101", aren);
        const Result r =
            result("ActionID=1048&FightId=1101&PotIdx=0&GernalID=0&PotIdX2=0&Optype=5&InviteUserId=" +
                       std::to_string(userId),
                   aren);
        // An accepted summon becomes an empty text, so one comparison covers both the result and
        // the reason.
        return r.code == 0 ? std::string() : r.message;
    };
    EXPECT_EQ(invite(615), notAFriend) << "an enemy of the world";
    EXPECT_EQ(invite(503), notAFriend) << "not a friend yet";
    const Result applied = result("ActionID=2003&OpType=5&DefUserId=503", aren);
    ASSERT_EQ(applied.code, 0) << applied.message;
    const Result agreed = result("ActionID=2003&OpType=1&DefUserId=501", cael);
    ASSERT_EQ(agreed.code, 0) << agreed.message;
    EXPECT_EQ(invite(503), "") << "another account's role, a friend now";
    // Player 604 is refused with a different text, because 503 has already joined. The 3007 asked
    // before this summon does not take 503 out again.
    EXPECT_EQ(invite(604), "A friend already fights with you.") << "a friend of the world";
}

// One speed-up answer for every cool-down, by the kind a feature registered:
// the price asked, then paid in flowers and the cool-down ended.
TEST_F(OneWorld, ASpeedUpAnswersForTheKindsRegistered) {
    int64_t left = 150;
    std::string error;
    // Registers a made-up kind 7 with the three parts a feature gives: the time left for a list
    // id, how to end it, and the price of a minute. The handlers work on the local variable, so
    // the test sees the cool-down end without any feature behind it.
    ASSERT_TRUE(full_->speedUps.add(7, {[&](int listId) { return listId == 2 ? left : 0; }, [&](int) { left = 0; }, 2},
                                    &error));
    EXPECT_FALSE(full_->speedUps.add(7, {[](int) { return 0; }, [](int) {}, 1}, &error)) << "one handler a kind";
    const std::string sid = logIn("10001", "501");
    // Read straight from the account's record and not from a reply, so the payment is checked
    // where it is kept.
    auto flowers = [&] { return full_->players.of("10001")["summary"].value("resource", 0); };
    const int before = flowers();
    const std::string ask = "ActionID=1017&ColdTimeType=7&ColdListId=2&CleanWorldBossType=0&NoviceClean=0&Optype=";
    Result asked = result(ask + "1", sid);
    ASSERT_EQ(asked.code, 0) << asked.message;
    // The answer repeats the kind and the list id before the seconds left, and all of them must be
    // read to reach the price.
    EXPECT_EQ(asked.rest.u8(), 7);
    EXPECT_EQ(asked.rest.u8(), 2);
    EXPECT_EQ(asked.rest.i32(), 150);
    asked.rest.u8();
    // 150 seconds are two and a half minutes, and a started minute counts whole: 3 minutes at 2
    // flowers make 6.
    EXPECT_EQ(asked.rest.i32(), 6) << "three started minutes at 2 flowers";
    EXPECT_EQ(asked.rest.u8(), 1) << "the player confirms";
    // Asking the price must take nothing, so the flowers are compared before the paying request is
    // sent.
    EXPECT_EQ(flowers(), before);
    ASSERT_EQ(result(ask + "2", sid).code, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(flowers(), before - 6);
    EXPECT_EQ(result(ask + "2", sid).code, 1) << "nothing left to speed up";
    EXPECT_EQ(result("ActionID=1017&ColdTimeType=9&ColdListId=2&Optype=1", sid).code, 1) << "a kind no one registered";
    // Neither refusal took flowers: the total paid is still the 6 of the one speed-up.
    EXPECT_EQ(flowers(), before - 6);
}

TEST_F(OneWorld, EveryRequestIdHasOneOwner) {
    // The list comes as text, one line an id: the number, a space and the owner's name.
    const std::string listed = get("/_control/owners");
    std::map<int, std::string> owners;
    for (size_t at = 0; at < listed.size();) {
        const size_t line = listed.find('\n', at);
        // The last line may have no line break. Its end is then npos, the cut runs to the end of
        // the text, and the step below ends the loop.
        const std::string text = listed.substr(at, line - at);
        // The conversion stops at the space, so the whole line can be given to it. The name is all
        // that follows the first space.
        owners[std::atoi(text.c_str())] = text.substr(text.find(' ') + 1);
        at = line == std::string::npos ? listed.size() : line + 1;
    }
    // A plus sign joins the names of the features that share one id. Moving a request to another
    // feature, or letting a second one take part, has to be entered here.
    const struct {
        int id;
        const char* owner;
    } rows[] = {
        {1005, "city+guides"}, {1012, "cards+heroes"}, {1017, "speed-ups"}, {1045, "storage+heroes"}, {1046, "storage+heroes"},    {1047, "formations"},
        {1048, "formations"},  {1060, "settings"},   {1760, "rewards"},  {1774, "city+challenge"},       {2003, "social"},
        {2007, "messages"},    {2019, "mail"},       {2020, "mail"},    {2008, "results+messages"},
        {2010, "chat"},        {3041, "chat"},       {6005, "rankings"}, {3530, "rankings"},
        {1087, "tasks"},       {1088, "tasks"},      {1018, "passes"},  {1775, "passes"},
        {1776, "passes"},     {3002, "formations"}, {3004, "social"},   {3010, "battles"}, {3516, "formations"},
        {4010, "storage"},     {5001, "shops+vip+adventure-events"},  {20005, "world"},   {21001, "packages"},
        {1102, "vip"},         {1106, "vip"},        {1107, "vip"},      {30010, "vip"},       {20008, "settings"},
        {3700, "refining"},    {30005, "vip"},       {30006, "vip"},     {30007, "vip"},       {30008, "vip"},
        {1013, "heroes"},      {1111, "heroes"},     {1232, "heroes"},   {1233, "heroes"},     {1410, "heroes"},
        {1701, "storage+heroes"}, {1709, "formations+heroes"},
        {3051, "challenge"},   {3052, "challenge"},  {3053, "challenge"}, {3054, "challenge"}, {3056, "challenge"},
        {6003, "challenge"},   {3510, "challenge"},  {3511, "challenge"}, {3512, "challenge"}, {3513, "challenge"},
        {3514, "challenge"},   {3515, "challenge"},  {1405, "challenge+adventure-events"}, {3600, "challenge"}, {3601, "challenge"},
        {3602, "challenge"},   {3603, "challenge"},  {3605, "challenge"}, {3650, "challenge"},
        {1402, "recruit"},     {1403, "recruit"},     {1702, "manuals"},     {1703, "manuals"},     {1704, "manuals"},     {1705, "manuals"},
        {1706, "manuals"},     {1708, "manuals"},
        {1019, "passes+campaign"},       {3000, "cards"},      {3001, "formations"}, {3020, "campaign+team"},
        {3400, "campaign"},    {3401, "campaign"},   {3402, "campaign"}, {3403, "campaign"},
        {4007, "fortune"},     {4008, "fortune"},
        {1028, "training"},    {1029, "training"},   {1030, "training"},
        {3520, "team"},        {3521, "team"},       {3522, "team"},     {3523, "results+team"}, {3524, "results+team"},
        {1043, "foster"},      {1044, "foster"},
        {1202, "devour"},      {1203, "devour"},     {1204, "devour"},
        {1765, "bloody"},      {1766, "bloody"},     {1767, "bloody"},   {1768, "bloody"},
        {1770, "bloody"},      {1771, "bloody"},     {1772, "bloody"},
        {1015, "sciences"},    {1016, "sciences"},
        {3500, "companion"},   {3501, "companion"},  {3502, "companion"},
        {1411, "board"},       {1412, "board"},      {1413, "board+adventure-events"}, {1414, "board"}, {1415, "board"},
        {3055, "adventure-events"},
        {1814, "breakthrough"}, {1815, "breakthrough"},
    };
    // Looking up an id nobody owns adds it with an empty name, so it fails here and the comparison
    // of the whole maps below fails as well.
    for (const auto& row : rows) EXPECT_EQ(owners[row.id], row.owner) << row.id;
    EXPECT_EQ(owners, full_->server.owners());

    // A second owner of an id is refused and named.
    devserver::DevServer server;
    // The name set here counts for the handlers set after it, so it has to be called before them.
    server.setOwner("city");
    server.setHandler(1005, [](const devserver::Request&) { return devserver::Reply{}; });
    server.setOwner("storage");
    server.setHandler(1005, [](const devserver::Request&) { return devserver::Reply{}; });
    ASSERT_EQ(server.conflicts().size(), 1u);
    EXPECT_NE(server.conflicts()[0].find("city"), std::string::npos);
    EXPECT_NE(server.conflicts()[0].find("storage"), std::string::npos);
    // The first owner keeps the id. The second one is only noted as a conflict, with both names in
    // its text.
    EXPECT_EQ(server.owners()[1005], "city");
}

TEST_F(OneWorld, TheClockMovesEveryCountdownAtOnce) {
    const std::string sid = logIn("10001", "501");
    // The surprise's countdown of the city, the spirit shop's renewal and a
    // friend's greeting.
    Reader surprise(ask("ActionID=1755", sid));
    surprise.u8(), surprise.i32();
    // The countdown is the third field, so the two before it are read past.
    const int surpriseLeft = surprise.i32();
    Reader shop(ask("ActionID=3701", sid));
    const int renewLeft = shop.i32();
    // More than 30 seconds must be left on both, or moving the clock by 30 would reach their end
    // and the plain subtraction below would not hold.
    ASSERT_GT(surpriseLeft, 30);
    ASSERT_GT(renewLeft, 30);
    // A friend's greeting rests its 30 seconds.
    ASSERT_EQ(result("ActionID=2002&OpType=1&DefUserId=601", sid).code, 0);
    // The refusal shows that the greeting is resting, so its success after the clock has moved is
    // due to those 30 seconds.
    EXPECT_EQ(result("ActionID=2002&OpType=1&DefUserId=601", sid).code, 1);
    httplib::Client control("127.0.0.1", full_->server.port());
    auto moved = control.Post("/_control/clock", R"({"advance": 30})", "application/json");
    ASSERT_TRUE(moved);
    // The reply is the new time: the 1000000 set in start() plus the 30 asked for. An exact value
    // can be expected because the clock moves only when told to.
    EXPECT_EQ(std::atoll(moved->body.c_str()), 1000030);
    Reader surpriseAfter(ask("ActionID=1755", sid));
    surpriseAfter.u8(), surpriseAfter.i32();
    EXPECT_EQ(surpriseAfter.i32(), surpriseLeft - 30);
    EXPECT_EQ(Reader(ask("ActionID=3701", sid)).i32(), renewLeft - 30);
    EXPECT_EQ(result("ActionID=2002&OpType=1&DefUserId=601", sid).code, 0);
    EXPECT_EQ(full_->players.now(), 1000030);
    // A body without an advance is refused with 400 and is not taken as a step of 0.
    EXPECT_EQ(control.Post("/_control/clock", "{}", "application/json")->status, 400);
}

// Each account has its own social world: what one does with the world's
// friends and enemies leaves the other's as the world starts it.
TEST_F(OneWorld, EachAccountKeepsItsOwnSocialWorld) {
    // Both accounts log in before anything is changed, so each has its own copy of the world's
    // friends and enemies from the start.
    const std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    ASSERT_EQ(result("ActionID=2002&OpType=1&DefUserId=601", aren).code, 0);
    EXPECT_EQ(result("ActionID=2002&OpType=1&DefUserId=601", aren).code, 1) << "resting";
    EXPECT_EQ(result("ActionID=2002&OpType=1&DefUserId=601", cael).code, 0) << "another account's friend";
    // OpType 3 takes a friend off the list. The pair of checks after it shows the removal in one
    // account and its absence in the other.
    ASSERT_EQ(result("ActionID=2003&OpType=3&DefUserId=602", aren).code, 0);
    EXPECT_EQ(social(aren, 1).count(602), 0u);
    EXPECT_EQ(social(cael, 1).count(602), 1u);
    ASSERT_EQ(result("ActionID=2003&OpType=4&DefUserId=615", cael).code, 0);
    EXPECT_EQ(result("ActionID=2003&OpType=4&DefUserId=615", cael).code, 1) << "no longer an enemy";
    EXPECT_EQ(result("ActionID=2003&OpType=4&DefUserId=615", aren).code, 0) << "still the other's enemy";
    // A fight's report is the fighter's only.
    ask("ActionID=3004&ToUserId=602&AttackGetID=0", aren);
    // Only the number of reports is read, which is the first field of the page.
    auto reports = [&](const std::string& sid) { return Reader(ask("ActionID=2012&PageIndex=0&PageSize=10", sid)).i16(); };
    // The world gives both accounts the same reports to begin with, so the one fight makes a
    // difference of exactly one.
    EXPECT_EQ(reports(aren), reports(cael) + 1);
}

// The guid a fight's reply names, found by its start.
std::string guidIn(const std::string& reply, const std::string& start) {
    std::string wide;
    // Texts are two bytes a character on the wire, so the start is widened the same way before the
    // search: "f" becomes 66 00.
    for (char c : start) wide += {c, '\0'};
    const size_t at = reply.find(wide);
    // The two bytes before a text are its length. Going back by two lets the reader take the whole
    // guid, whatever follows the given start. Without a match, or without room for a length, the
    // result is empty.
    return at == std::string::npos || at < 2 ? std::string() : Reader(reply.substr(at - 2)).wstr();
}

// Every fight's record is kept under its guid and 3010 answers it from there:
// a friend fight, a stage fought, the world's reports and the strategies.
TEST_F(OneWorld, EveryFightIsReplayedFromItsGuid) {
    const std::string sid = logIn("10001", "501");
    // A guid with no record is not answered as 3010, and that becomes an empty body. The tests can
    // then tell a missing record from a kept one by its size.
    auto replay = [&](const std::string& guid) {
        int id = 0;
        const std::string body = ask("ActionID=3010&Guid=" + guid, sid, &id);
        return id == 3010 ? body : std::string();
    };
    const std::string guid = guidIn(ask("ActionID=3004&ToUserId=602&AttackGetID=0", sid), "fight-");
    const std::string fight = replay(guid);
    ASSERT_FALSE(fight.empty()) << guid;
    EXPECT_TRUE(holds(fight, 100002));
    // A hero taken off after the fight is still in its record.
    ASSERT_EQ(result("ActionID=1048&FightId=1&Optype=2&PotIdx=4&GernalID=100002&PotIdX2=0", sid).code, 0);
    // The record was stored as the fight went. If it were built again from the formation, the hero
    // taken off would be missing and the bodies would differ.
    EXPECT_EQ(replay(guid), fight);
    const std::string next = guidIn(ask("ActionID=3004&ToUserId=602&AttackGetID=0", sid), "fight-");
    EXPECT_NE(next, guid);
    // The later fight is under a new guid and without the hero, so both states can be replayed
    // side by side.
    EXPECT_FALSE(holds(replay(next), 100002));
    for (const char* guid : {"stage-101", "report-1", "strategy-101-1"}) EXPECT_FALSE(replay(guid).empty()) << guid;
    // A stage fought is replayed as it went.
    result("ActionID=3007&ForceId=1&BuduiID=101", sid);
    const std::string stage = ask("ActionID=3002&ForceId=1&BuduiID=101", sid);
    const std::string fought = guidIn(stage, "stage-");
    // The world has its own record under stage-101. A fight kept under that name would replace it
    // for everyone.
    EXPECT_NE(fought, "stage-101") << "a guid of the account's own";
    const std::string record = replay(fought);
    ASSERT_GT(record.size(), 4u) << fought;
    // The replay begins with 4 bytes of its own: the result (1), the length of an empty message
    // (2) and the grade (1). What follows must stand unchanged in the reply of the fight itself.
    EXPECT_NE(stage.find(record.substr(4)), std::string::npos) << "the record 3002 sent";
    EXPECT_TRUE(replay("fight-99").empty());
}

// Two accounts' friend fights, each one's first, are kept apart in the one
// store: neither replaces the other's record.
TEST_F(OneWorld, EachAccountsFriendFightKeepsItsOwnGuid) {
    // Both accounts' first friend fights are used on purpose: a guid made from a count within the
    // account alone would be the same for both.
    const std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    const std::string mine = guidIn(ask("ActionID=3004&ToUserId=602&AttackGetID=0", aren), "fight-");
    const std::string record = ask("ActionID=3010&Guid=" + mine, aren);
    ASSERT_GT(record.size(), 4u) << mine;
    const std::string theirs = guidIn(ask("ActionID=3004&ToUserId=611&AttackGetID=0", cael), "fight-");
    EXPECT_NE(theirs, mine);
    // Asked again after the other account's fight, so a record that was overwritten would show
    // here.
    EXPECT_EQ(ask("ActionID=3010&Guid=" + mine, aren), record);
    EXPECT_GT(ask("ActionID=3010&Guid=" + theirs, cael).size(), 4u);
}

// A fight fought before a restart replays after it: the save keeps the fights
// fought, and the world's own records come from its folder again.
// The save holds the newest fights only, so it stays small after many fights.
TEST(BattleStoreSave, KeepsTheNewestFightsOnly) {
    devserver::BattleStore store;
    // Three more than the save holds, so the three oldest, f-0 to f-2, must be missing and f-3
    // comes first.
    const size_t fought = devserver::BattleStore::kSavedFights + 3;
    for (size_t i = 0; i < fought; ++i) store.keepFoughtRecord("f-" + std::to_string(i), "body");
    // A world's record is kept last and still does not count: it is not in the saved list and
    // pushes no fight out.
    store.keepRecord("world-1", "body");
    const nlohmann::json saved = store.saved();
    ASSERT_EQ(saved.size(), devserver::BattleStore::kSavedFights);
    EXPECT_EQ(saved.front()["guid"], "f-3");
    EXPECT_EQ(saved.back()["guid"], "f-" + std::to_string(fought - 1));
}

TEST_F(OneWorld, ASaveKeepsTheFightsFought) {
    const std::string save = dir.path() + "world.json";
    restart(save);
    std::string sid = logIn("10001", "501");
    // The guid and the record are noted before the restart, since both must still match after it.
    const std::string guid = guidIn(ask("ActionID=3004&ToUserId=602&AttackGetID=0", sid), "fight-");
    const std::string record = ask("ActionID=3010&Guid=" + guid, sid);
    ASSERT_GT(record.size(), 4u) << guid;
    flushSave();
    // Parsing is told not to throw. An unreadable file gives a discarded value, which contains no
    // "battles", and the next check fails with its message.
    const nlohmann::json doc = nlohmann::json::parse(testing_support::readFile(save), nullptr, false);
    ASSERT_TRUE(doc.contains("battles")) << "a fight marks the world changed";
    EXPECT_EQ(doc["battles"].size(), 1u) << "the fights fought only";

    restart(save);
    sid = logIn("10001", "501");
    // The same bytes as before the restart, under the same guid and with a new session.
    EXPECT_EQ(ask("ActionID=3010&Guid=" + guid, sid), record);
    EXPECT_GT(ask("ActionID=3010&Guid=report-1", sid).size(), 4u);
}

// The arena's, the bosses' and the championships' fights are replayed by
// 3010 from the one store, each account's under guids of its own.
TEST_F(OneWorld, ChallengeFightsAreReplayedFromTheStore) {
    const std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    // Takes the session as well, because records are later asked for by an account that did not
    // fight them.
    auto replay = [&](const std::string& guid, const std::string& sid) {
        int id = 0;
        const std::string body = ask("ActionID=3010&Guid=" + guid, sid, &id);
        return id == 3010 ? body : std::string();
    };
    // Fights one of each sort for an account and returns the guid with the reply that sent the
    // record. Both accounts go through the same steps, so equal guids would show at once.
    auto fights = [&](const std::string& sid) {
        std::vector<std::pair<std::string, std::string>> out;  // guid, the fight's reply
        const std::string arena = ask("ActionID=3052&Ranking=30&DefQuHaoId=1&DefUserId=70005&DefRanking=35&ForceAttack=0", sid);
        out.emplace_back(guidIn(arena, "arena-"), arena);
        const std::string boss = ask("ActionID=1405&ManageGuid=boss-north&OperType=1", sid);
        out.emplace_back(guidIn(boss, "boss-"), boss);
        // The championship needs its steps in this order: place a hero, send 3602, let the clock
        // run 14 seconds, and only then ask for the battle.
        EXPECT_EQ(result("ActionID=3601&WFType=1&GeneralId=100002&PotIdx=1", sid).code, 0);
        EXPECT_EQ(result("ActionID=3602&WFType=1", sid).code, 0);
        // Moves the clock of the whole world, so the second account's round starts 14 seconds
        // later than the first one's.
        full_->players.advance(14);
        Result champ = result("ActionID=3603&WFType=1&DoType=2", sid);
        EXPECT_EQ(champ.code, 0) << champ.message;
        const std::string battleId = champ.rest.wstr();
        const std::string kept = ask("ActionID=3650&BattleID=" + battleId, sid);
        EXPECT_EQ(Reader(kept).u8(), 0);
        // The battle id of a championship is itself the guid, so nothing has to be searched for in
        // the reply.
        out.emplace_back(battleId, kept);
        return out;
    };
    const auto first = fights(aren);
    std::map<std::string, std::string> records;
    for (const auto& [guid, reply] : first) {
        SCOPED_TRACE(guid);
        ASSERT_FALSE(guid.empty());
        const std::string record = replay(guid, aren);
        // A result, an empty message and the grade before the record the fight sent.
        ASSERT_GT(record.size(), 4u);
        // The replay's own 4 bytes are cut off first. The rest must be part of what the fight
        // answered.
        EXPECT_NE(reply.find(record.substr(4)), std::string::npos);
        records[guid] = record;
    }
    // The other account's fights are kept beside them.
    for (const auto& [guid, reply] : fights(cael)) {
        EXPECT_EQ(records.count(guid), 0u) << guid;
        EXPECT_FALSE(replay(guid, cael).empty()) << guid;
    }
    // All records are asked for again once the other account has fought, and with its session.
    // They must be unchanged, and a record can be read by an account that did not fight it.
    for (const auto& [guid, record] : records) EXPECT_EQ(replay(guid, cael), record) << guid;
}

// 1102 reads the VIP level of the player's record: what the world starts it
// with, then what the account has topped up.
TEST_F(OneWorld, VipRefreshShowsTheRecordsLevel) {
    const std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    EXPECT_EQ(Reader(ask("ActionID=1102", aren)).i16(), 1);
    httplib::Client control("127.0.0.1", full_->server.port());
    // The control request names the account in its body and needs no session.
    auto topped = control.Post("/_control/vip", R"({"account": "10001", "topUp": 100000})", "application/json");
    ASSERT_TRUE(topped);
    EXPECT_EQ(topped->status, 200);
    // Only a rise is expected, so the test does not depend on how many levels this amount is
    // worth.
    EXPECT_GT(Reader(ask("ActionID=1102", aren)).i16(), 1);
    // The other account still has its first level, so the top-up went to one record only.
    EXPECT_EQ(Reader(ask("ActionID=1102", cael)).i16(), 1);
}

// An answer that changes nothing writes nothing; one that changes the world
// writes it.
TEST_F(OneWorld, OnlyAChangeWritesTheSave) {
    const std::string save = dir.path() + "world.json";
    restart(save);
    const std::string sid = logIn("10001", "501");
    // Requests that only look. A query added here must leave the record as it is after it was
    // asked once.
    const char* const looks[] = {"ActionID=1005", "ActionID=1010&EquipType=0", "ActionID=1012", "ActionID=1047",
                                 "ActionID=2001&OpType=1", "ActionID=3010&Guid=stage-101",
                                 "ActionID=5008&MqItemSort=1", "ActionID=1102"};
    // The first looks start what the record keeps (the tutorial's place, ...).
    for (const char* query : looks) ask(query, sid);
    // A real change, so there is a file to remove below and the writer is known to work.
    ASSERT_EQ(result("ActionID=5001&ShopId=101&Num=1", sid).code, 0);
    flushSave();
    ASSERT_TRUE(std::filesystem::exists(save));
    // The missing file is the test's signal: it comes back only if something marks the world
    // changed.
    std::filesystem::remove(save);
    for (const char* query : looks) {
        ask(query, sid);
        // Waiting for the writer first is needed. A late write would otherwise appear after the
        // check and be blamed on the next query.
        flushSave();
        EXPECT_FALSE(std::filesystem::exists(save)) << query;
    }
    EXPECT_EQ(result("ActionID=5001&ShopId=103&Num=1", sid).code, 1) << "sold out";
    flushSave();
    EXPECT_FALSE(std::filesystem::exists(save)) << "nothing changed";
    // The counterpart to the checks above: a change that shows in no balance still has to be
    // written, or the cool-down would be lost in a restart.
    ASSERT_EQ(result("ActionID=2002&OpType=1&DefUserId=601", sid).code, 0);
    flushSave();
    EXPECT_TRUE(std::filesystem::exists(save)) << "a greeting's cool-down";
}

// A burst of changes: the file then holds the newest state (POST
// /_control/save waits for it), and a stop writes what is still marked.
TEST_F(OneWorld, ABurstOfChangesSavesTheNewestStateAndAStopWritesIt) {
    const std::string save = dir.path() + "world.json";
    restart(save);
    const std::string sid = logIn("10001", "501");
    // Returns the coins left after the last purchase, which is the value the file has to show.
    auto buy = [&](int times) {
        int coins = 0;
        for (int i = 0; i < times; ++i) {
            Result bought = result("ActionID=5001&ShopId=101&Num=1", sid);
            EXPECT_EQ(bought.code, 0) << bought.message;
            coins = bought.rest.i32();
        }
        return coins;
    };
    // Looks the record up by its role's name, so the test need not know how records are keyed. A
    // missing or unreadable file, or no such role, gives -1, which no balance matches.
    auto savedCoins = [&] {
        const nlohmann::json doc = nlohmann::json::parse(testing_support::readFile(save), nullptr, false);
        if (doc.is_object() && doc.contains("records"))
            for (const auto& [account, record] : doc["records"].items())
                if (record.value("roleName", "") == "Lord Aren") return record["summary"].value("coins", -1);
        return -1;
    };
    int coins = buy(20);
    httplib::Client control("127.0.0.1", full_->server.port());
    // The answer comes after the write is done, so the file can be read at once.
    auto saved = control.Post("/_control/save", "", "text/plain");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200);
    EXPECT_EQ(savedCoins(), coins);
    // The writer may gather several changes into one write, so twenty purchases need at most
    // twenty writes and often fewer.
    EXPECT_LE(full_->saver().writes(), 20u);

    // Five more purchases with no flush after them: stopping the server is all that can bring them
    // into the file.
    coins = buy(5);
    client_.reset();
    full_.reset();
    EXPECT_EQ(savedCoins(), coins);
    EXPECT_FALSE(std::filesystem::exists(save + ".tmp"));
}

// The tour's world: the default one with the trials on the menu row (55 no
// longer hidden) and a task row whose shortcut opens each window no control
// of the default world opens; the default world's tasks stay.
TEST_F(OneWorld, TheToursWorldShowsTheTrialsAndATaskForEveryHiddenWindow) {
    // Collects what a world hides on the menu row and which windows its tasks open, so two worlds
    // can be compared with the same code.
    auto look = [&](std::set<int>* hidden, std::vector<int>* modules) {
        const std::string sid = logIn("10001", "501");
        Reader city(ask("ActionID=1006", sid));
        // The buildings come before the hidden entries, so they are read past. The commas keep the
        // reads of a record in order within the loop.
        for (int n = city.i16(); n > 0; --n) city.i16(), city.i16(), city.i32(), city.i32(), city.end();
        for (int n = city.i16(); n > 0; --n) hidden->insert(city.u8()), city.end();
        Reader tasks(ask("ActionID=1087", sid));
        for (int n = tasks.i16(); n > 0; --n) {
            tasks.wstr(), tasks.u8(), tasks.wstr(), tasks.wstr(), tasks.i16(), tasks.i16(), tasks.i16(), tasks.wstr();
            const int shortcut = tasks.u8();
            const int module = tasks.u8();
            // A row without a shortcut still sends its module byte. It opens nothing, so it is not
            // counted.
            if (shortcut) modules->push_back(module);
            tasks.end();
        }
    };
    std::set<int> hidden, tourHidden;
    std::vector<int> modules, tourModules;
    look(&hidden, &modules);
    EXPECT_EQ(hidden.count(55), 1u);
    // The world's folder is fixed at the load, so changing worlds takes a new server. The empty
    // path keeps it without a save file.
    client_.reset();
    full_.reset();
    start({}, std::string(TEST_SOURCE_DIR) + "/tools/devserver/world-tour");
    look(&tourHidden, &tourModules);
    EXPECT_EQ(tourHidden.count(55), 0u);
    // One entry fewer and 55 gone means that nothing else was shown or hidden.
    EXPECT_EQ(tourHidden.size(), hidden.size() - 1);
    ASSERT_GT(tourModules.size(), modules.size());
    // The default world's tasks must come first and in the same order. What follows them is then
    // exactly the eight windows listed below.
    EXPECT_EQ(std::vector<int>(tourModules.begin(), tourModules.begin() + static_cast<long>(modules.size())), modules);
    EXPECT_EQ(std::vector<int>(tourModules.begin() + static_cast<long>(modules.size()), tourModules.end()),
              (std::vector<int>{18, 26, 27, 28, 43, 44, 45, 53}));
}

// What each feature's state changes in a record writes the save.
TEST_F(OneWorld, EveryStatesChangeWritesTheSave) {
    const std::string save = dir.path() + "world.json";
    restart(save);
    const std::string sid = logIn("10001", "501");
    // One row for each feature that keeps state in the record. All rows use one account and run in
    // this order, so a new row must not depend on something an earlier one has used up.
    const struct {
        const char* name;
        std::vector<std::string> before;  // asked first, whatever they write
        std::string change;
    } rows[] = {
        {"a board message", {"ActionID=2007&ToUserId=602&ToUserQuHaoID=1&PageSize=9&PageIndex=0"}, "ActionID=2008&ChannelID=0&FriendID=602&FriendGameQuHaoID=1&Cont=Hi"},
        {"a mail taken", {"ActionID=2019"}, "ActionID=2020&OpType=1&EmailId=m3"},
        {"a task box opened", {"ActionID=1087"}, "ActionID=1088&GiftID=2"},
        {"a pass task claimed", {"ActionID=1018"}, "ActionID=1019&TaskID=p2"},
        {"a piece taken off a hero", {"ActionID=1045&DefUserId=0"}, "ActionID=1046&OpType=4&OldStorageId=W1"},
        {"a gem mounted", {"ActionID=1232&StorageId=W2"}, "ActionID=1233&StorageId=W2&OpType=2&ShopId=401"},
        {"a boss fought", {"ActionID=3510"}, "ActionID=1405&ManageGuid=boss-north&OperType=1"},
        {"an arena fight", {"ActionID=3051"},
         "ActionID=3052&Ranking=30&DefQuHaoId=1&DefUserId=70005&DefRanking=35&ForceAttack=0"},
        {"a championship hero placed", {"ActionID=3600&WFType=1"}, "ActionID=3601&WFType=1&GeneralId=100002&PotIdx=1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The first look at a feature may itself write its starting state. Asking beforehand keeps
        // that write from being taken for the one of the change.
        for (const std::string& query : row.before) ask(query, sid);
        flushSave();
        // Removing a file that is not there is no error, so a row also works when nothing was
        // written before it.
        std::filesystem::remove(save);
        int id = 0;
        // The id is needed to know how the answer starts, and a refused change would otherwise
        // look like a missing write.
        Reader answer(ask(row.change, sid, &id));
        // The arena's answer starts with the ranks, the others' with the result.
        if (id != 3052) {
            EXPECT_EQ(answer.u8(), 0);
        }
        flushSave();
        EXPECT_TRUE(std::filesystem::exists(save));
    }
}

// An account that has logged in is a player of the world before its first
// request: an application reaches it.
TEST_F(OneWorld, AnApplicationReachesAnAccountThatOnlyLoggedIn) {
    const std::string aren = logIn("10001", "501");
    const std::string cael = logIn("10002", "503");
    // The second account has sent no game request yet, so the login alone must have made its
    // player known.
    const Result applied = result("ActionID=2003&OpType=5&DefUserId=503", aren);
    EXPECT_EQ(applied.code, 0) << applied.message;
    EXPECT_EQ(social(cael, 3)[501], "Lord Aren");
}

}  // namespace

namespace {

// The messages of a 2007 page: total, then (fromOther, text) newest first.
struct BoardPage {
    // The total counts the whole board, while the messages are those of the page asked for.
    int total = 0;
    std::vector<std::pair<int, std::string>> messages;
    std::string head;
};

// A reply must be read to its end to reach the head picture, which stands after the messages.
BoardPage boardPage(OneWorld& world, const std::string& query, const std::string& sid) {
    int id = 0;
    Reader r(world.ask(query, sid, &id));
    BoardPage out;
    EXPECT_EQ(id, 2007);
    out.total = r.i16();
    r.i16();
    r.i16();
    r.i16();
    const int n = r.i16();
    for (int i = 0; i < n; ++i) {
        r.i32();
        r.wstr();
        // The text is taken first because the flag telling whose message it is follows it on the
        // wire. Both reads inside the call below could run in either order.
        const std::string text = r.wstr();
        out.messages.emplace_back(r.u8(), text);
        r.end();
    }
    r.i32();
    out.head = r.wstr();
    return out;
}

}  // namespace

TEST_F(OneWorld, BoardsPageNewestFirstAndReachTheOtherAccount) {
    const std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    const std::string friendPage = "ActionID=2007&ToUserId=602&ToUserQuHaoID=1&PageSize=9&PageIndex=";
    BoardPage first = boardPage(*this, friendPage + "0", aren);
    // Twelve messages at nine a page: 9 on page 0, 3 on page 1 and none on page 2. A page past the
    // end is empty and not refused.
    EXPECT_EQ(first.total, 12);
    ASSERT_EQ(first.messages.size(), 9u);
    EXPECT_EQ(first.messages.front().first, 0);  // the player's, newest
    EXPECT_EQ(first.messages[1], std::make_pair(1, std::string("Happy holidays!")));
    EXPECT_EQ(first.head, "h100003");
    EXPECT_EQ(boardPage(*this, friendPage + "1", aren).messages.size(), 3u);
    EXPECT_TRUE(boardPage(*this, friendPage + "2", aren).messages.empty());
    EXPECT_EQ(boardPage(*this, "ActionID=2007&ToUserId=1373721&ToUserQuHaoID=1&PageSize=9&PageIndex=0", aren).total, 1);

    const struct {
        std::string cont;
        // The length limit from both sides: 100 characters are accepted and 101 refused, as is an
        // empty text. The last row has an escape, which must be decoded before it is stored.
        int code;
    } posts[] = {{"", 1}, {std::string(101, 'a'), 1}, {std::string(100, 'a'), 0}, {"Hello%20Cael", 0}};
    for (const auto& p : posts) {
        SCOPED_TRACE(p.cont.size());
        const Result res =
            result("ActionID=2008&ChannelID=0&FriendID=503&FriendGameQuHaoID=2&Cont=" + p.cont, aren);
        EXPECT_EQ(res.id, 2008);
        EXPECT_EQ(res.code, p.code) << res.message;
        // A text comes with success and refusal alike.
        EXPECT_FALSE(res.message.empty());
    }
    // Both sides read it: the sender as his own, the other account as the other side's.
    const BoardPage sent = boardPage(*this, "ActionID=2007&ToUserId=503&ToUserQuHaoID=2&PageSize=9&PageIndex=0", aren);
    ASSERT_FALSE(sent.messages.empty());
    // The same message is seen with flag 0 by its sender and with flag 1 by the receiver, so the
    // flag is worked out for the account that reads.
    EXPECT_EQ(sent.messages.front(), std::make_pair(0, std::string("Hello Cael")));
    const BoardPage got = boardPage(*this, "ActionID=2007&ToUserId=501&ToUserQuHaoID=1&PageSize=9&PageIndex=0", cael);
    ASSERT_FALSE(got.messages.empty());
    EXPECT_EQ(got.messages.front(), std::make_pair(1, std::string("Hello Cael")));
    // Equal totals, since both accounts read one conversation from its two ends.
    EXPECT_EQ(got.total, sent.total);
    // Another channel is still the result screen's share.
    EXPECT_EQ(result("ActionID=2008&ChannelID=20&FriendID=0&FriendGameQuHaoID=0&Cont=x&BattleGuid=g", aren).message,
              "The battle report was shared.");
}

namespace {

struct ChatPage {
    // The number of the last page counted from 1, so three filled pages give 3.
    int pages = 0;
    std::vector<std::string> texts;  // newest first
    std::vector<int> self;
};

// One page of nine messages from a channel. The flags in self stand at the same places as the
// texts.
ChatPage chatPage(OneWorld& world, int channel, int page, const std::string& sid) {
    int id = 0;
    Reader r(world.ask("ActionID=2010&ChannelID=" + std::to_string(channel) + "&MainScreen=1&PageIndex=" +
                           std::to_string(page) + "&PageSize=9",
                       sid, &id));
    EXPECT_EQ(id, 2010);
    ChatPage out;
    r.i16();
    out.pages = r.i16();
    r.i16();
    r.i16();
    const int n = r.i16();
    for (int i = 0; i < n; ++i) {
        r.i32();
        r.wstr();
        r.i32();
        r.wstr();
        r.wstr();
        out.texts.push_back(r.wstr());
        r.i16();
        r.i16();
        r.i16();
        r.i16();
        // A message of kind 6 carries a further block with an end of its own. It must be read
        // past, or the self flag behind it is taken from the wrong byte.
        if (r.u8() == 6) {
            r.i32();
            r.i16();
            r.i32();
            r.wstr();
            r.wstr();
            r.end();
        }
        out.self.push_back(r.u8());
        r.wstr();
        r.i16();
        r.end();
    }
    return out;
}

}  // namespace

TEST_F(OneWorld, OneChatForEveryAccountAndTheTicker) {
    const std::string aren = logIn("10001", "501"), cael = logIn("10002", "503");
    const struct {
        // The sizes of the pages one after another, with one page past the end as the last.
        // Channel 22 has 27 messages, channel 1 has 23 and channel 21 has 4.
        int channel;
        std::vector<size_t> sizes;
    } channels[] = {{22, {9, 9, 9, 0}}, {1, {9, 9, 5, 0}}, {21, {4, 0}}};
    for (const auto& c : channels) {
        SCOPED_TRACE(c.channel);
        for (size_t p = 0; p < c.sizes.size(); ++p) {
            const ChatPage page = chatPage(*this, c.channel, static_cast<int>(p), aren);
            EXPECT_EQ(page.texts.size(), c.sizes[p]) << p;
            // The extra empty page is in the list of sizes but not in the reply's count, hence the
            // minus one.
            EXPECT_EQ(page.pages, static_cast<int>(c.sizes.size()) - 1);
        }
    }
    // The ticker's first line.
    EXPECT_EQ(chatPage(*this, 22, 0, aren).texts.front(), "Anyone up for the world boss tonight?");
    const struct {
        std::string cont;
        // The chat's limit is shorter than the board's: 61 characters are already refused. Only
        // the last row adds a message.
        int code;
    } posts[] = {{"", 1}, {std::string(61, 'a'), 1}, {"Hello%20world", 0}};
    for (const auto& p : posts)
        EXPECT_EQ(result("ActionID=2008&ChannelID=1&FriendID=0&FriendGameQuHaoID=0&Cont=" + p.cont, cael).code, p.code)
            << p.cont.size();
    // Another account reads it first, not as its own; the sender as his own.
    const ChatPage seen = chatPage(*this, 22, 0, aren);
    // The message was posted on channel 1 and is read here on 22, so the ticker gathers what other
    // channels receive.
    EXPECT_EQ(seen.texts.front(), "Hello world");
    EXPECT_EQ(seen.self.front(), 0);
    // The flag depends on who reads: 0 for the other account above and 1 for the sender here.
    EXPECT_EQ(chatPage(*this, 1, 0, cael).self.front(), 1);
    // A posted battle plays from the one record store, also as 3041.
    int id = 0;
    EXPECT_FALSE(ask("ActionID=3010&Guid=report-1", aren, &id).empty());
    EXPECT_EQ(id, 3010);
    // The same guid under another id: the reply must carry 3041, the id that was asked for.
    const std::string body = ask("ActionID=3041&Guid=report-1", aren, &id);
    EXPECT_EQ(id, 3041);
    EXPECT_FALSE(body.empty());
}

// The chat's posts last through a restart with the save file; a post that is
// not UTF-8 is saved too.
TEST_F(OneWorld, ASaveKeepsTheChatsPosts) {
    const std::string save = dir.path() + "world.json";
    restart(save);
    std::string cael = logIn("10002", "503");
    // Adds up the pages one by one. Ten pages of nine are enough for this channel, and those past
    // the end add 0.
    auto count = [&](const std::string& sid) {
        size_t n = 0;
        for (int p = 0; p < 10; ++p) n += chatPage(*this, 1, p, sid).texts.size();
        return n;
    };
    const size_t before = count(cael);
    // FF and FE never occur in UTF-8, and a JSON writer that insists on valid text would fail on
    // them. The readable post goes last so it is the newest one after the restart.
    for (const char* cont : {"%FF%FE", "Hello%20world"})
        ASSERT_EQ(result("ActionID=2008&ChannelID=1&FriendID=0&FriendGameQuHaoID=0&Cont=" + std::string(cont), cael).code, 0);

    restart(save);
    cael = logIn("10002", "503");
    const ChatPage page = chatPage(*this, 1, 0, cael);
    ASSERT_FALSE(page.texts.empty());
    EXPECT_EQ(page.texts.front(), "Hello world");
    // The sender is still known as the author, so the save keeps who wrote a post and not only its
    // text.
    EXPECT_EQ(page.self.front(), 1);
    // Exactly two more: the posts came back from the save, and the world's messages were not added
    // a second time to those loaded from the folder.
    EXPECT_EQ(count(cael), before + 2) << "the world's own messages once";
}

// The adventure board's events as the other services answer them once a
// roll has opened them: the board's shop beside the mall, the gift after a
// meeting once, a boss met there fought once through 1405.
TEST_F(OneWorld, TheBoardsShopMeetingsAndBossesAnswerOnTheOneWorld) {
    const std::string sid = logIn("10001", "501");
    auto& accounts = full_->world.accounts();
    // A roll's answer with its event, as the board gives it.
    auto rolled = [&](int event, const std::function<void(wire::WireWriter&)>& rest) {
        wire::WireWriter w;
        // The part before the event, written by hand in the order of a 1413 reply, so the event
        // can be chosen freely and no dice are needed. The event's own fields follow its number.
        w.i32(10).i32(0).i16(20).u8(2).i16(2).i32(1).recordEnd().i32(2).recordEnd();
        w.u8(10).i32(0).u8(static_cast<uint8_t>(event));
        if (rest) rest(w);
        // The test works on the players from outside a request while the server has its own
        // thread. So it takes the lock, and then makes the account's player the current one, in
        // that order.
        auto lock = full_->players.lock();
        devserver::Players::Scope scope(full_->players, "10001", accounts.playedRoleName("10001"),
                                        accounts.playedRoleId("10001"));
        full_->adventureEvents.heard(devserver::Reply{200, wire::replyBody(1413, w.bytes())});
    };
    auto shop = [](std::vector<int> ids) {
        // The ids are captured by value, because the returned function runs after this call's
        // argument is gone.
        return [ids](wire::WireWriter& w) {
            w.wstr("").i16(static_cast<int16_t>(ids.size()));
            for (int id : ids) w.i32(id).i32(1).recordEnd();
            w.i32(0);
        };
    };
    // Event 4 opens the shop with these four goods, each sent with its id and a 1.
    rolled(4, shop({101, 102, 205, 206}));
    auto blades = [&] {
        std::vector<int> equips;
        items(sid, &equips);
        return std::count(equips.begin(), equips.end(), 205);
    };
    // Counted beforehand, so the check is on the one piece added.
    const long held = blades();
    const Summary before = summary(sid);
    Result bought = result("ActionID=5001&ShopId=205&Num=1", sid);
    ASSERT_EQ(bought.code, 0) << bought.message;
    // The board's shop answers three balances: coins, premium and strength. Only the coins change,
    // by the price of 800, and nothing may follow them.
    EXPECT_EQ(bought.rest.i32(), before.coins - 800);
    EXPECT_EQ(bought.rest.i32(), before.premium);
    EXPECT_EQ(bought.rest.i32(), before.strength);
    EXPECT_TRUE(bought.rest.done());
    EXPECT_EQ(blades(), held + 1);
    // An article is sold once for each opening of this shop, so the same request is refused the
    // second time.
    Result again = result("ActionID=5001&ShopId=205&Num=1", sid);
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.rest.i32(), before.coins - 800) << "a refusal answers the balances as they are";
    EXPECT_EQ(blades(), held + 1);
    // A cut roll opens nothing; the next stop closes the shop: the same id
    // is the mall's again (no strength).
    {
        auto lock = full_->players.lock();
        devserver::Players::Scope scope(full_->players, "10001", accounts.playedRoleName("10001"),
                                        accounts.playedRoleId("10001"));
        // Six bytes end long before the event's number, which is the 31st byte of the body built
        // above. Such an answer must leave the open shop as it is.
        full_->adventureEvents.heard(devserver::Reply{200, wire::replyBody(1413, std::string(6, '\0'))});
    }
    EXPECT_EQ(result("ActionID=5001&ShopId=206&Num=1", sid).rest.i32(), before.coins - 800);
    // Event 0 stands for a stop where nothing happens, and it is enough to close the shop.
    rolled(0, nullptr);
    Result mall = result("ActionID=5001&ShopId=101&Num=1", sid);
    // The mall answers two balances. Nothing being left after them shows which of the two shops
    // took the request.
    mall.rest.i32(), mall.rest.i32();
    EXPECT_TRUE(mall.rest.done());

    // A meeting: the met player is a social player (not a friend yet); its
    // gift comes once.
    rolled(1, [](wire::WireWriter& w) {
        w.i32(612).i16(1).wstr("Una Fisk").wstr("h100002").i16(30).wstr("").u8(1).wstr("report-1").wstr("Won.");
        w.i16(0);
    });
    // Player 612 is in no friend list. The application is accepted because the meeting has made
    // him known.
    EXPECT_EQ(result("ActionID=2003&OpType=5&DefUserId=612", sid).code, 0);
    const int herbs = items(sid)[518];
    int id = 0;
    // The same request twice: the first round must bring the gift, the second an empty list under
    // the same id.
    for (int round = 0; round < 2; ++round) {
        Reader gift(ask("ActionID=3055&OpType=1", sid, &id));
        EXPECT_EQ(id, 3055);
        gift.wstr();
        const int n = gift.i16();
        if (round == 0) {
            ASSERT_EQ(n, 1);
            EXPECT_EQ(gift.i32(), 518);
            EXPECT_EQ(gift.i32(), 2);
        } else {
            EXPECT_EQ(n, 0) << "one gift a meeting";
        }
    }
    // Two more in storage after both rounds, so the second request added nothing behind its empty
    // answer.
    EXPECT_EQ(items(sid)[518], herbs + 2);

    // A boss on the board: fought once with its guid.
    rolled(5, [](wire::WireWriter& w) { w.i16(1).wstr("ordeal-boss-1").wstr("The Iron Warden blocks the road."); });
    // The guid is the one the event has just named, and 1405 accepts it only because of that.
    const std::string fight = "ActionID=1405&ManageGuid=ordeal-boss-1&OperType=0";
    Result fought = result(fight, sid);
    EXPECT_EQ(fought.id, 1405);
    EXPECT_EQ(fought.code, 0) << fought.message;
    EXPECT_EQ(result(fight, sid).code, 1) << "a boss of the board is fought once";
    // A boss of the world is still answered by its own feature, though both sorts come in under
    // the same id.
    EXPECT_EQ(result("ActionID=1405&ManageGuid=boss-north&OperType=1", sid).code, 0) << "the world's bosses as before";
    // The board's own roll goes through as it answers.
    ask("ActionID=1413&SieveNum=3&IsDiceItem=0", sid, &id);
    EXPECT_EQ(id, 1413);
}
