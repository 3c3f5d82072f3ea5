// Hero devouring on the one world, answered in process: a card's hero out
// of every formation is devourable, its card and storage entry go back to
// level one together, and the preview answers for any pair.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ByteArray.h"
#include "tools/devserver/FullServer.h"
#include "tools/devserver/World.h"

namespace {

using nlohmann::json;

class DevourServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(full.load(devserver::World::defaultFolder(), &error)) << error;
    }
    // The reply body past its 4-byte header.
    std::unique_ptr<ByteArray> ask(int id, int successor = 0, int eaten = 0) {
        devserver::Request r;
        r.id = id;
        r.items = {{"OldGeneralID", std::to_string(successor)}, {"NewGeneralID", std::to_string(eaten)}};
        const std::string body = full.server.handler(id)(r).body;
        auto b = std::make_unique<ByteArray>(static_cast<unsigned>(body.size()) + 1);
        if (body.size() > 4) b->copy(body.data() + 4, static_cast<int>(body.size() - 4));
        return b;
    }
    std::vector<int> devourable() {
        std::unique_ptr<ByteArray> held = ask(1202);
        ByteArray& b = *held;
        for (int n = b.read_short(); n > 0; --n) {
            b.read_int(), b.read_short(), b.read_short(), b.read_wstring(), b.read_byte(), b.read_wstring();
            b.rd_skip(b.read_short());
        }
        std::vector<int> out;
        for (int n = b.read_short(); n > 0; --n) {
            out.push_back(b.read_int());
            b.read_short(), b.read_short(), b.read_wstring(), b.read_byte(), b.read_wstring();
            b.read_int(), b.read_int();
            b.rd_skip(b.read_short());
        }
        return out;
    }
    json& player() { return full.players.current(); }
    json* find(const char* list, int generalId) {
        json& l = list[0] == 'c' ? player()["cards"] : player()["storage"]["heroes"];
        for (json& e : l)
            if (e.value("generalId", 0) == generalId) return &e;
        return nullptr;
    }
    devserver::FullServer full;
};

TEST_F(DevourServiceTest, ACardHeroOutOfTheFormationsIsDevouredOnItsCardAndInStorage) {
    constexpr int kLord = 100001, kCael = 100003;
    EXPECT_EQ(devourable(), (std::vector<int>{100005, 100007, 100008}));
    // Cael stands on a card and in one formation only; out of it he can go.
    EXPECT_EQ(ask(1203, kLord, kCael)->read_byte(), 1);
    for (auto& [type, f] : player()["formations"].items()) {
        json kept = json::array();
        for (const json& p : f["pots"])
            if (p.value("generalId", 0) != kCael) kept.push_back(p);
        f["pots"] = kept;
    }
    EXPECT_EQ(devourable(), (std::vector<int>{kCael, 100005, 100007, 100008}));
    // Level 9 gives 3600: the lord of 12 goes to 14 with 1100 left over.
    EXPECT_EQ(ask(1204, kLord, kCael)->read_short(), 14);
    EXPECT_EQ(ask(1203, kLord, kCael)->read_byte(), 0);
    EXPECT_EQ((*find("cards", kLord))["level"], 14);
    EXPECT_EQ((*find("cards", kLord))["exp"], 1100);
    EXPECT_EQ((*find("storage", kLord))["level"], 14);
    EXPECT_EQ((*find("cards", kCael))["level"], 1);
    EXPECT_EQ((*find("storage", kCael))["level"], 1);
    EXPECT_EQ(player()["summary"]["premium"], 500 + 16);
    EXPECT_EQ(devourable(), (std::vector<int>{100005, 100007, 100008}));
}

TEST_F(DevourServiceTest, BadPairsAreRefusedAndPreviewTheSuccessorAsHeIs) {
    const struct {
        int successor, eaten, level;
    } cases[] = {
        {100001, 100001, 12},  // itself
        {100001, 100002, 12},  // in a formation
        {100001, 424242, 12},  // not the player's
        {424242, 100005, 0},   // no such successor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eaten);
        EXPECT_EQ(ask(1204, c.successor, c.eaten)->read_short(), c.level);
        std::unique_ptr<ByteArray> b = ask(1203, c.successor, c.eaten);
        EXPECT_EQ(b->read_byte(), 1);
        EXPECT_FALSE(b->read_wstring().empty());
    }
    EXPECT_EQ(player()["summary"]["premium"], 500);
}

}  // namespace
