// The campaign on the one world, answered in process: the chapters a clear
// releases, the stages a win opens, a fight's follow-up texts, the perfect
// reward and the chapter reward task, each taken once; a new role's own
// campaign.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "InProcessRequests.h"
#include "engine/support/FileUtils.h"
#include "net/ByteArray.h"
#include "support/WireWriter.h"
#include "tools/devserver/FullServer.h"
#include "tools/devserver/World.h"

namespace {

using devserver_test::request;
using devserver_test::split;
using devserver::Endpoint;
using devserver::Reply;
using devserver::Request;

class CampaignServices : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().addSearchPath(std::string(TEST_SOURCE_DIR) + "/resources/");
        std::string error;
        ASSERT_TRUE(full.load(devserver::World::defaultFolder(), &error)) << error;
    }
    nlohmann::json& campaign() { return full.players.current()["campaign"]; }
    void stars(int budui, int n) { campaign()["stars"][std::to_string(budui)] = n; }
    struct Stage {
        int id, state, grade, attempts, stars;
    };
    struct Chapter {
        int reply = 0;
        std::vector<Stage> stages;
        int nextOpen = 0, done = 0, perfect = 0;
    };
    Chapter chapter(int forceId) {
        auto [id, b] = split(full.formation.chapter(request(3001, {{"ForceId", std::to_string(forceId)}})));
        Chapter c;
        c.reply = id;
        if (id != 3001) return c;
        b->read_short();
        b->read_short();
        const int n = b->read_short();
        for (int i = 0; i < n; ++i) {
            Stage s;
            s.id = b->read_short();
            s.state = b->read_uchar();
            s.grade = b->read_uchar();
            s.attempts = b->read_short();
            s.stars = b->read_int();
            b->read_int();
            b->read_short();  // skip count
            c.stages.push_back(s);
        }
        b->read_uchar();
        c.nextOpen = b->read_uchar();
        b->read_wstring();
        b->read_short();
        b->read_short();
        c.done = b->read_short();
        c.perfect = b->read_uchar();
        return c;
    }
    // A stage fight's grade and the item ids it dropped (grade -1: refused).
    struct Fought {
        int grade = -1;
        std::vector<int> drops;
    };
    Fought fight(int forceId, int buduiId) {
        auto [id, b] = split(full.formation.fight(
            request(3002, {{"ForceId", std::to_string(forceId)}, {"BuduiID", std::to_string(buduiId)}, {"ForceFight", "0"}})));
        Fought f;
        if (id != 3002) return f;
        b->read_byte();
        b->read_wstring();
        f.grade = b->read_byte();
        b->read_int(), b->read_int(), b->read_int();
        b->read_short(), b->read_short(), b->read_int();
        b->read_wstring();
        const int n = b->read_short();
        for (int i = 0; i < n; ++i) {
            b->read_wstring();
            f.drops.push_back(b->read_int());
            b->read_int();
            b->read_short();  // skip count
        }
        return f;
    }
    Reply chapterTask(const std::string& id) {
        Reply reply;
        EXPECT_TRUE(full.campaign.chapterTask(request(1019, {{"TaskID", id}}), &reply));
        return reply;
    }
    devserver::FullServer full;
};

TEST_F(CampaignServices, AWinOpensTheNextStageAndAClearTheNextChapter) {
    Chapter first = chapter(1);
    ASSERT_EQ(first.reply, 3001);
    ASSERT_EQ(first.stages.size(), 3u);
    // Stars 3 and 2 and none: every stage open, the third never won.
    EXPECT_EQ(first.stages[0].state, 1);
    EXPECT_EQ(first.stages[2].state, 1);
    EXPECT_EQ(first.stages[0].grade, 1);
    EXPECT_EQ(first.stages[1].stars, 2);
    EXPECT_EQ(first.stages[2].grade, 0);
    EXPECT_EQ(first.done, 0);
    EXPECT_EQ(first.nextOpen, 0);
    EXPECT_EQ(chapter(2).reply, 0) << "not open yet: refused";
    EXPECT_EQ(full.game.currentChapter(), 1);

    stars(102, 0);
    first = chapter(1);
    EXPECT_EQ(first.stages[1].state, 1);
    EXPECT_EQ(first.stages[2].state, 0) << "opens once the one before is won";

    stars(102, 3);
    stars(103, 1);
    first = chapter(1);
    EXPECT_EQ(first.done, 1);
    EXPECT_EQ(first.nextOpen, 1);
    EXPECT_EQ(first.perfect, 0);
    EXPECT_EQ(chapter(2).reply, 3001);
    EXPECT_EQ(chapter(3).reply, 0);
    EXPECT_EQ(full.game.currentChapter(), 2);
    stars(103, 3);
    EXPECT_EQ(chapter(1).perfect, 1);
}

TEST_F(CampaignServices, AFightThatClearsTheChapterSaysSoAndItsRewardsAreTakenOnce) {
    stars(101, 0);
    stars(102, 3);
    stars(103, 3);
    auto [id, b] = split(full.formation.fight(request(3002, {{"ForceId", "1"}, {"BuduiID", "101"}, {"ForceFight", "0"}})));
    ASSERT_EQ(id, 3002);
    const int result = b->read_byte();
    b->read_wstring();
    const int grade = b->read_byte();
    ASSERT_TRUE(devserver::wonGrade(grade)) << "the world's first stage is won";
    EXPECT_EQ(result, 1);
    const Chapter after = chapter(1);
    EXPECT_EQ(after.done, 1);

    // The perfect reward once the stars are three everywhere, once only.
    stars(101, 3);
    auto claim = [&] {
        auto [cid, c] = split(full.campaign.award(request(3020, {{"ForceId", "1"}, {"BuduiId", "0"}, {"OpType", "0"}})));
        EXPECT_EQ(cid, 3020);
        return c->read_uchar();
    };
    EXPECT_EQ(claim(), 0);
    EXPECT_EQ(chapter(1).perfect, 2);
    EXPECT_EQ(claim(), 1);
    // The chapter reward task, once only.
    auto task = [&] {
        auto [tid, t] = split(chapterTask("9001"));
        EXPECT_EQ(tid, 1019);
        return t->read_byte();
    };
    EXPECT_EQ(task(), 0);
    EXPECT_EQ(task(), 1);
    devserver::Reply none;
    EXPECT_FALSE(full.campaign.chapterTask(request(1019, {{"TaskID", "no-such-task"}}), &none)) << "the owner's";
}

TEST_F(CampaignServices, AChapterRewardWaitsForTheClear) {
    auto [tid, t] = split(chapterTask("9001"));
    EXPECT_EQ(tid, 1019);
    EXPECT_EQ(t->read_byte(), 1);
    auto [cid, c] = split(full.campaign.award(request(3020, {{"ForceId", "1"}, {"BuduiId", "0"}, {"OpType", "0"}})));
    EXPECT_EQ(cid, 3020);
    EXPECT_EQ(c->read_uchar(), 1);
}

// A new player's role starts a campaign of its own (the first chapter's
// first stage open, every stage's attempts full, nothing won) and the first
// guide again; the world's players keep the template's progress, and a
// second role of the account keeps what the first one won.
TEST_F(CampaignServices, ANewRoleStartsACampaignOfItsOwn) {
    const std::string account = "77003";
    auto login = [](int id, std::vector<std::pair<std::string, std::string>> items) {
        Request r = request(id, std::move(items));
        r.endpoint = Endpoint::Login;
        return r;
    };
    devserver::Accounts& accounts = full.world.accounts();
    auto [rolesId, roles] = split(accounts.roles(login(20004, {{"Pid", account}}), false));
    ASSERT_EQ(rolesId, 20004);
    ASSERT_EQ(roles->read_byte(), 1);
    const std::string roleSession = roles->read_wstring();
    auto [loginId, logged] = split(accounts.roleLogin(
        login(20005, {{"Pid", account}, {"RoleId", "0"}, {"RoleSession", roleSession}}), full.server));
    ASSERT_EQ(loginId, 20005);
    ASSERT_EQ(logged->read_byte(), 1);
    const std::string sid = logged->read_wstring();
    auto make = [&](const std::string& name) {
        auto [id, reply] = split(full.roles.create(
            request(1050, {{"Sid", sid}, {"NickName", name}, {"InitGeneral", "100001"}}), full.world));
        return id == 1050 ? reply->read_byte() : -1;
    };
    // Before its role the account's record is the template's, a guide on.
    split(full.guides.advance(request(1071, {{"Sid", sid}, {"NoviceType", "1"}, {"NoviceGuideId", "110"}})));
    ASSERT_EQ(full.guides.current(account), 120);
    ASSERT_EQ(make("Wanderer"), 0);
    EXPECT_EQ(full.guides.current(account), 110) << "the first guide again";
    {
        devserver::Players::Scope scope(full.players, account, "Wanderer");
        const Chapter fresh = chapter(1);
        ASSERT_EQ(fresh.stages.size(), 3u);
        const Stage expected[] = {{101, 1, 0, 5, 0}, {102, 0, 0, 5, 0}, {103, 0, 0, 5, 0}};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(expected[i].id);
            EXPECT_EQ(fresh.stages[i].id, expected[i].id);
            EXPECT_EQ(fresh.stages[i].state, expected[i].state);
            EXPECT_EQ(fresh.stages[i].grade, expected[i].grade);
            EXPECT_EQ(fresh.stages[i].attempts, expected[i].attempts);
            EXPECT_EQ(fresh.stages[i].stars, expected[i].stars);
        }
        EXPECT_EQ(fresh.done, 0);
        EXPECT_EQ(chapter(2).reply, 0) << "only the first chapter is open";
        // Its fight spends its own attempt and opens its next stage; the
        // first win drops the stage's first-win piece before the rest.
        const Fought first = fight(1, 101);
        ASSERT_TRUE(devserver::wonGrade(first.grade));
        EXPECT_EQ(first.drops, (std::vector<int>{205, 101, 202}));
        const Chapter won = chapter(1);
        EXPECT_EQ(won.stages[0].attempts, 4);
        EXPECT_GT(won.stages[0].stars, 0);
        EXPECT_EQ(won.stages[1].state, 1);
        EXPECT_EQ(fight(1, 101).drops, (std::vector<int>{101, 202})) << "a later win: the stage's own";
    }
    // A second role of the account plays on from there.
    ASSERT_EQ(make("Wanderer Two"), 0);
    {
        devserver::Players::Scope scope(full.players, account, "Wanderer Two");
        EXPECT_EQ(chapter(1).stages[0].attempts, 3);
    }
    // The world's player: the template's stars, stage 103 without attempts.
    const Chapter theirs = chapter(1);
    EXPECT_EQ(theirs.stages[0].stars, 3);
    EXPECT_EQ(theirs.stages[2].attempts, 0);
    EXPECT_EQ(fight(1, 101).drops, (std::vector<int>{101, 202})) << "won before: the stage's own";
    EXPECT_EQ(full.guides.current("10001"), 0);
}

}  // namespace
