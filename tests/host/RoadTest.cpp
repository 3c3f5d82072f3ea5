// The packaged headless scripts on the real road: the host as a player starts
// it against the whole development server in process (resource package,
// tables, tutorial, role creation), from the first frame into the city.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostRun.h"
#include "engine/gl/Image.h"
#include "support/FileContents.h"
#include "support/PlistText.h"
#include "support/TempDir.h"
#include "tools/contact-sheet/ContactSheet.h"
#include "tools/devserver/FullServer.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <map>

namespace {

using namespace host_test;

class Road : public ::testing::Test {
protected:
    // The world the server answers from.
    virtual std::string worldFolder() const { return devserver::World::defaultFolder(); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(full_.load(worldFolder(), &error)) << error;
        ASSERT_GT(full_.server.start(0), 0);
        // The run folder as scripts/play writes it: the server's address and
        // the packaged settings with the server as the resource-update host.
        const std::string base = "http://127.0.0.1:" + std::to_string(full_.server.port());
        dir_.write("run/RetailConfig.plist",
                   testing_support::plistText({{"VelorID", "0001"}, {"NetState", "yes"}, {"LanUrl", base + "/main?"}}));
        std::string settings = testing_support::readFile(TEST_SOURCE_DIR "/resources/Settings.plist");
        const std::string key = "<key>ResourceUpdateHost</key>";
        const size_t at = settings.find("<string>", settings.find(key));
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, settings.find("</string>", at) + 9 - at, "<string>" + base + "</string>");
        dir_.write("run/Settings.plist", settings);
    }
    void TearDown() override { full_.server.stop(); }

    // The packaged script to its end as the given account.
    HostRun play(const std::string& script, const std::string& account, const std::string& extra = "") {
        return runHost("--headless --fast " + extra + " --resources " + dir_.file("run") + " --data-dir " + dir_.file("data") +
                       " --account " + account + " --device-id dev-1 --script " TEST_SOURCE_DIR "/scripts/" + script +
                       " --screenshot-dir " + dir_.file("shots"));
    }
    engine::gl::Image shot(const std::string& name) {
        engine::gl::Image image;
        EXPECT_TRUE(image.initWithFile(dir_.file("shots/" + name + ".png"))) << name;
        return image;
    }
    // The action ids of the recorded requests, in order (the token refresh
    // spells its item "ActionId").
    std::vector<int> actions() const {
        std::vector<int> out;
        for (const std::string& r : full_.server.requests()) {
            size_t at = r.find("ActionID=");
            if (at == std::string::npos) at = r.find("ActionId=");
            if (at != std::string::npos) out.push_back(std::atoi(r.c_str() + at + 9));
        }
        return out;
    }

    // A picture in a shot's frame rectangle [x0, x1) x [y0, y1): more than
    // `least` pixels of it, or none when least is 0.
    struct ShotCase {
        const char* shot;
        const char* picture;
        int x0, x1, y0, y1, least;
        const char* what;
    };
    void expectShot(const ShotCase& c) {
        const int n = countOf(shot(c.shot), c.picture, c.x0, c.x1, c.y0, c.y1);
        if (c.least == 0)
            EXPECT_EQ(n, 0) << c.shot << ": " << c.what;
        else
            EXPECT_GT(n, c.least) << c.shot << ": " << c.what;
    }

    devserver::FullServer full_;
    testing_support::TempDir dir_;
};

// Whether want's ids come in actions in this order (others may come between).
::testing::AssertionResult inOrder(const std::vector<int>& actions, const std::vector<int>& want) {
    size_t next = 0;
    for (int id : actions)
        if (next < want.size() && id == want[next]) ++next;
    if (next == want.size()) return ::testing::AssertionSuccess();
    std::string log;
    for (int id : actions) log += std::to_string(id) + " ";
    return ::testing::AssertionFailure() << "missing " << want[next] << " in order: " << log;
}

// A new player (an account the world does not know) from the first frame:
// the login, the server list, loading, the intro, the plot battle, role
// creation with a typed name, the city.
TEST_F(Road, ANewPlayerGoesFromTheStoreLoginIntoTheCity) {
    const HostRun run = play("headless-new-player.txt", "77001");
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;

    // The login road, the package and the tables, the nickname, the role,
    // then the city's buildings and the summary.
    std::vector<int> order = {21005, 20004, 20005, 21001, 7003};
    for (int table : {7006, 7026, 7048, 7067, 7208, 7073}) order.push_back(table);
    for (int id : {1086, 1050, 1006, 1005}) order.push_back(id);
    EXPECT_TRUE(inOrder(actions(), order));
    std::string made;
    for (const std::string& r : full_.server.requests())
        if (r.find("ActionID=1050") != std::string::npos) made = r;
    EXPECT_NE(made.find("NickName=Wanderer&"), std::string::npos) << made;

    const engine::gl::Image servers = shot("server-chosen");
    EXPECT_TRUE(near(pixelAt(servers, 150, 250), colourOf("24011"))) << "the first server let go";
    EXPECT_TRUE(near(pixelAt(servers, 560, 250), colourOf("24012"))) << "the second chosen";
    EXPECT_TRUE(near(pixelAt(shot("loading"), 800, 150), colourOf("j10053"))) << "loading";
    // The intro's first step: light lines on black.
    const engine::gl::Image intro = shot("intro");
    EXPECT_TRUE(near(pixelAt(intro, 480, 600), {0, 0, 0})) << "intro";
    int light = 0;
    for (int x = 80; x < 780; ++x) light += pixelAt(intro, x, 274)[0] > 200 ? 1 : 0;
    EXPECT_GT(light, 40) << "the intro's line";
    // The plot battle: its field with the cards of both sides.
    const engine::gl::Image battle = shot("plot-battle");
    EXPECT_GT(countOf(battle, "j10032", 0, 960, 100, 200), 20000) << "the field";
    EXPECT_GT(countOf(battle, "1111", 150, 240, 240, 340), 1000) << "a card on the left";
    EXPECT_GT(countOf(battle, "1111", 840, 930, 240, 380), 1000) << "a card on the right";
    // Role creation: the background, both heroes, the name box and OK.
    const engine::gl::Image role = shot("role-creation");
    EXPECT_TRUE(near(pixelAt(role, 60, 300), colourOf("1901"))) << "role creation";
    EXPECT_TRUE(near(pixelAt(role, 200, 220), colourOf("207001001"))) << "the first hero";
    EXPECT_TRUE(near(pixelAt(role, 840, 600), colourOf("20311"))) << "OK";
    // The city: the town behind, covered by the tutorial's first guide.
    const engine::gl::Image city = shot("city");
    EXPECT_FALSE(near(pixelAt(city, 60, 300), colourOf("1901"))) << "role creation is gone";
    EXPECT_GT(countOf(city, "20375", 220, 640, 310, 420), 1000) << "the tutorial's first guide";
}

// The same road written with waits, through the first guide: the chapter
// opened from the guide's button, the guide's steps on the new player's own
// first stage, the pre-battle attack, the fight to its result, the first
// win's blade worn from its chest, the guide's last step back in the chapter;
// then the first hero trained and boosted, and the city again. Every request
// is answered by its owner with no error reply.
TEST_F(Road, ANewPlayerFollowsTheFirstGuidesThroughTheFirstFightToTheEquipmentAndTrainsAHero) {
    const HostRun run = play("headless-new-player-guides.txt", "77002");
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;

    // Login, tables and role; the first guide started (1071) over the city;
    // the chapter, the line-up, the fight, the blade worn, the guide ended
    // (1071); the next guide begun in the chapter (1071); the equipment's
    // cards, a strengthening; the training's state, a training and a boost.
    EXPECT_TRUE(inOrder(actions(), {21005, 20004, 20005, 21001, 7003, 7048, 1086, 1050, 1006, 1005, 1071, 3001,
                                    3007, 3002, 1046, 1071, 1071, 1012, 1013, 1012, 1028, 1029, 1030}));
    std::map<std::string, int> reports;
    for (const std::string& r : full_.server.requests())
        if (r.find("ActionID=1071&") != std::string::npos)
            for (const char* g : {"NoviceGuideId=110&NoviceType=1&", "NoviceGuideId=120&NoviceType=1&"})
                reports[g] += r.find(g) != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports["NoviceGuideId=110&NoviceType=1&"], 2) << "the first guide started and ended";
    EXPECT_EQ(reports["NoviceGuideId=120&NoviceType=1&"], 1) << "the equipment's guide begun";
    // The server names the guide after the one last reported begun.
    EXPECT_EQ(full_.guides.current("77002"), 130);
    const std::vector<devserver::ReplyRecord> replies = full_.server.replies();
    EXPECT_EQ(replies.size(), actions().size()) << "every request answered";
    for (const devserver::ReplyRecord& r : replies) {
        EXPECT_FALSE(r.error) << r.line();
        EXPECT_TRUE(full_.server.handler(r.id)) << "no owner for " << r.id;
    }
    // The player's own campaign: the first stage won once; the blade on the lord.
    {
        auto lock = full_.players.lock();
        const nlohmann::json& record = full_.players.of("77002");
        EXPECT_GT(record["campaign"]["stars"].value("101", 0), 0);
        EXPECT_EQ(record["campaign"]["attempts"].value("101", 0), 4);
        int blade = 0;  // its level
        for (const nlohmann::json& c : record["cards"])
            if (c.value("generalId", 0) == record["summary"].value("headId", -1))
                for (const nlohmann::json& e : c.value("equips", nlohmann::json::array()))
                    if (e.value("itemId", 0) == 205) blade = e.value("level", 0);
        EXPECT_EQ(blade, 2) << "the first win's blade worn by the lord and strengthened once";
    }

    const ShotCase cases[] = {
        // The first guide over the city: its bubble, the figure, and the
        // hand on the folding row's campaign button.
        {"guide-city", "20375", 220, 640, 310, 420, 1000, "the guide's bubble"},
        {"guide-city", "28033", 120, 260, 430, 550, 10000, "the guide's figure"},
        {"guide-city", "20374", 510, 550, 445, 490, 500, "the hand over the campaign button"},
        // The frame round the button leaves it to be seen, undimmed.
        {"guide-city", "20376", 465, 635, 478, 500, 200, "the frame above the button"},
        {"guide-city", "20376", 525, 575, 540, 590, 0, "the frame's middle clear"},
        {"guide-city", "20800", 512, 588, 522, 598, 500, "the campaign button under it"},
        // The chapter: the guide's next step, the figure on the right facing
        // left, the frame round the new player's first stage.
        {"campaign", "20375", 320, 680, 305, 420, 1000, "the next step's bubble"},
        {"campaign", "28033", 700, 840, 430, 550, 10000, "the figure on the right"},
        {"campaign", "20376", 26, 36, 400, 600, 200, "the frame round the first stage"},
        {"campaign", "st101", 105, 185, 455, 510, 1000, "the first stage undimmed"},
        // The pre-battle screen: the bubble by the figure, the hand on the
        // attack button, which stays undimmed.
        {"embattle", "20375", 280, 640, 470, 580, 1000, "the step's bubble"},
        {"embattle", "20374", 830, 870, 505, 555, 500, "the hand over the attack button"},
        {"embattle", "20331", 800, 940, 585, 625, 1000, "the attack button undimmed"},
        // The result's chest: the hand on "Wear now", "Receive" dimmed.
        {"result", "20374", 600, 640, 375, 425, 500, "the hand over Wear now"},
        {"result", "20301", 570, 710, 485, 512, 1000, "Wear now undimmed"},
        {"result", "20301", 250, 390, 485, 512, 0, "Receive under the dim"},
        // Back in the chapter: the last step's figure and bubble, the whole
        // window open (no frame, no hand); then neither.
        {"guide-last", "28033", 120, 260, 520, 630, 10000, "the figure at the bottom left"},
        {"guide-last", "20375", 280, 640, 470, 575, 1000, "the last step's bubble"},
        {"guide-last", "20376", 0, 960, 0, 640, 0, "no frame"},
        {"guide-last", "20374", 0, 960, 0, 640, 0, "no hand"},
        // The next guide begun in the chapter over the whole screen: its
        // bubble, no frame, no hand.
        {"guide-equip", "20375", 220, 640, 310, 420, 1000, "the next guide's bubble"},
        {"guide-equip", "20376", 0, 960, 0, 640, 0, "no frame"},
        {"guide-equip", "20374", 0, 960, 0, 640, 0, "no hand"},
        // The equipment: the hand above the lord's first slot, which stays
        // undimmed; the strengthening's tab.
        {"equip-slot", "20375", 220, 640, 310, 420, 1000, "the step's bubble"},
        {"equip-slot", "20374", 30, 70, 170, 220, 500, "the hand over the first slot"},
        {"equip-slot", "20123", 30, 110, 230, 310, 3000, "the first slot undimmed"},
        {"equip-slot", "20123", 465, 555, 250, 340, 0, "the details under the dim"},
        // Touched: the step gone, the blade's details; strengthened.
        {"equip-details", "20375", 0, 960, 0, 640, 0, "the step ended at the touch"},
        {"equip-details", "20123", 465, 555, 250, 340, 3000, "the blade's details"},
        {"strengthened", "20301", 790, 940, 380, 430, 3000, "the strengthen button"},
        // The training tab, its notice, and the city with no guide over it.
        {"training", "20392", 195, 330, 15, 65, 2000, "the training tab"},
        {"trained", "23101", 215, 745, 175, 465, 30000, "the training's notice"},
        {"city-end", "20375", 0, 960, 0, 640, 0, "no guide over the city"},
        {"city-end", "1361", 885, 945, 535, 595, 2000, "the fold button"},
    };
    for (const ShotCase& c : cases) expectShot(c);
}

// A player of the world: the login, loading and the city, clear of the
// tutorial; the menu row folded, and a window opened from it.
TEST_F(Road, AWorldPlayerGoesThroughLoadingIntoTheCityAndItsMenu) {
    const HostRun run = play("headless-login.txt", "10001");
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;
    EXPECT_TRUE(inOrder(actions(), {21005, 20004, 20005, 21001, 7003, 7073, 1006, 1005}));

    // The city with its news, then without: the town, the fold button and
    // the row, clear of the tutorial.
    const engine::gl::Image city = shot("city");
    EXPECT_GT(countOf(city, "23101", 220, 740, 180, 460), 10000) << "the news";
    const engine::gl::Image open = shot("city-open");
    EXPECT_EQ(countOf(open, "23101", 220, 740, 180, 460), 0) << "the news closed";
    EXPECT_EQ(countOf(open, "20375", 220, 640, 310, 420), 0) << "no guide over the city";
    EXPECT_TRUE(near(pixelAt(open, 600, 260), colourOf("31104"))) << "a building";
    EXPECT_TRUE(near(pixelAt(open, 888, 590), colourOf("1361"))) << "the fold button";
    EXPECT_GT(countOf(open, "20806", 690, 770, 520, 600), 500) << "the row's equipment button";
    // Folded: the town where the row was (the fold button turned, and
    // flashing: not checked at a pixel).
    const engine::gl::Image folded = shot("city-folded");
    EXPECT_LT(countOf(folded, "20806", 690, 770, 520, 600), 50) << "the row folded";
    EXPECT_LT(countOf(folded, "20811", 420, 500, 520, 600), 50) << "the row folded";
    EXPECT_TRUE(near(pixelAt(folded, 600, 260), colourOf("31104"))) << "the town stays";
    // The equipment window from the row: its panel, a tab, close.
    const engine::gl::Image window = shot("window");
    EXPECT_TRUE(near(pixelAt(window, 600, 560), colourOf("1009"))) << "the window's panel";
    EXPECT_TRUE(near(pixelAt(window, 50, 25), colourOf("20392"))) << "its first tab";
    EXPECT_TRUE(near(pixelAt(window, 905, 10), colourOf("20201"))) << "its close button";
}

// The same player opens the city's windows from the menu: storage (its
// items, then its heroes), the campaign's formation editor, the settings and
// the game help, the friends; then from the town and its top row the
// activities, the levy, the sign-in gifts and the mall; the server answers
// every request on the way.
TEST_F(Road, AWorldPlayerOpensTheCityWindowsFromTheMenu) {
    const HostRun run = play("headless-city-windows.txt", "10001");
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;
    // Storage's items and heroes, the chapter and the formation, the friends,
    // the activities, the levy, the sign-in gifts and the mall's goods.
    EXPECT_TRUE(inOrder(actions(), {1005, 1010, 1026, 3001, 1047, 2001, 1020, 1505, 1760, 5008}));
    for (int id : actions()) EXPECT_TRUE(full_.server.handler(id)) << "no answer for " << id;

    // Each screenshot's pictures in frame rectangles [x0, x1) x [y0, y1):
    // more than `least` pixels of it, or none when least is 0. A tab strip's
    // chosen tab (and a single title) shows the chosen frame 20392.
    const ShotCase cases[] = {
        {"storage", "20392", 35, 190, 15, 65, 2000, "the items tab"},
        {"storage", "20121", 105, 195, 125, 215, 3000, "the first item"},
        {"storage", "20101", 500, 860, 255, 480, 20000, "empty cells"},
        {"storage", "20201", 900, 955, 5, 60, 2000, "the close button"},
        {"storage-heroes", "20392", 205, 360, 15, 65, 2000, "the heroes tab"},
        {"storage-heroes", "20392", 35, 190, 15, 65, 0, "the items tab let go"},
        {"storage-heroes", "h100001", 105, 195, 125, 215, 3000, "the first hero"},
        {"storage-heroes", "20121", 105, 195, 125, 215, 0, "no item"},
        // The formation editor: its pots, a hero in one, the pots to fill.
        {"formation", "20392", 378, 530, 15, 65, 2000, "the formation tab"},
        {"formation", "20101", 50, 150, 115, 215, 5000, "an empty pot"},
        {"formation", "h100003", 55, 145, 230, 320, 3000, "a hero in a pot"},
        {"formation", "20101", 570, 910, 225, 325, 8000, "the pots to choose heroes for"},
        {"settings", "20392", 403, 557, 15, 65, 2000, "the settings' title"},
        {"settings", "1333", 525, 555, 182, 218, 300, "the music slider"},
        {"settings", "33003", 372, 448, 442, 518, 2000, "the game help button"},
        {"help", "27004", 322, 638, 10, 62, 5000, "the help's title"},
        {"help", "24012", 40, 330, 105, 185, 5000, "the first topic chosen"},
        {"help", "33003", 372, 448, 442, 518, 0, "over the settings"},
        {"friends", "20392", 378, 530, 15, 65, 2000, "the friends tab"},
        {"friends", "h100002", 65, 155, 125, 215, 3000, "the first friend"},
        {"friends", "h100004", 65, 155, 405, 495, 3000, "the third friend"},
        // The activities from the tavern: the events tab, its first entry
        // chosen, the next let go.
        {"activities", "20392", 35, 190, 15, 65, 2000, "the events tab"},
        {"activities", "20342", 30, 255, 140, 220, 10000, "the first activity chosen"},
        {"activities", "20341", 30, 255, 240, 315, 10000, "the next activity"},
        // The levy from the tax office: its points and the collect-all button.
        {"collect", "20392", 145, 295, 15, 65, 2000, "the levy's title"},
        {"collect", "3401", 80, 280, 180, 390, 30000, "the farm levy"},
        {"collect", "3402", 340, 540, 180, 390, 30000, "the market levy"},
        {"collect", "3403", 600, 800, 180, 390, 0, "the hidden mountain levy greyed"},
        {"collect", "20301", 725, 875, 558, 605, 3000, "collect all"},
        // The sign-in gifts from the top row: the days, the rewards, receive.
        {"sign-in", "27004", 325, 635, 12, 62, 10000, "the sign-in's title"},
        {"sign-in", "21010", 95, 160, 298, 362, 1500, "the first day"},
        {"sign-in", "21011", 173, 238, 298, 362, 1500, "the second day"},
        {"sign-in", "20121", 100, 190, 400, 460, 3000, "the first reward"},
        {"sign-in", "20311", 365, 595, 538, 610, 10000, "receive"},
        // The mall from the market, the town dragged to its left end: the
        // goods tab, its first goods chosen and shown at the right.
        {"mall", "20392", 35, 190, 15, 65, 2000, "the goods tab"},
        {"mall", "20121", 95, 180, 145, 210, 3000, "the first goods"},
        {"mall", "20122", 225, 315, 145, 210, 3000, "the second goods"},
        {"mall", "20121", 580, 670, 175, 265, 5000, "the chosen goods' picture"},
    };
    for (const ShotCase& c : cases) expectShot(c);
}

}  // namespace

// The store road from the city's recharge button on the real JVM: a
// package's price sends the token refresh, the stand-in records the store
// payment (and logs none of its texts), and, as the store's notice, asks for
// the VIP state, which redraws the tab.
TEST_F(Road, APackageGoesThroughTheTokenRefreshToTheStoreAndBack) {
    const HostRun run = runHost("--headless --fast --update-after-pay --resources " + dir_.file("run") +
                                " --data-dir " + dir_.file("data") +
                                " --account 10001 --device-id dev-1 --script " TEST_SOURCE_DIR
                                "/scripts/headless-recharge.txt --screenshot-dir " + dir_.file("shots"));
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;
    // 1102 on the tab's show, the refresh (its item is spelt "ActionId"),
    // then 1102 again after the payment.
    const std::vector<std::string> requests = full_.server.requests();
    auto first = [&](const std::string& item, size_t from) {
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i].find(item) != std::string::npos) return i;
        return requests.size();
    };
    const size_t shown = first("ActionID=1102&", 0);
    const size_t refresh = first("ActionId=20008&", shown);
    const size_t again = first("ActionID=1102&", refresh);
    ASSERT_LT(again, requests.size()) << "1102, 20008, 1102 in that order";
    EXPECT_NE(requests[refresh].find("RefreshToken="), std::string::npos) << requests[refresh];
    EXPECT_NE(run.out.find("host: fandlePay item=1|4|10 price=25 (not charged)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("ticket-"), std::string::npos) << "the texts stay out of the log";
    EXPECT_TRUE(near(pixelAt(shot("recharge-paid"), 530, 300), colourOf("3201"))) << "the packages again";
}

namespace {

// The tour's world: the default one with a place for every window nothing
// in the default world opens.
class Tour : public Road {
protected:
    std::string worldFolder() const override { return TEST_SOURCE_DIR "/tools/devserver/world-tour"; }
};

// "key value" lines.
std::map<std::string, double> figures(const std::string& text) {
    std::map<std::string, double> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t eol = text.find('\n', at);
        const std::string line = text.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
        const size_t space = line.find(' ');
        if (space != std::string::npos) out[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
        at = eol == std::string::npos ? text.size() : eol + 1;
    }
    return out;
}

}  // namespace

// The whole game in one run: every window from the place a player opens it,
// its main action once, logged out and in again. Every request is answered by
// the state that owns its id, and none with an error; the screenshots make
// the contact sheet, kept with the run's figures in the build's tour folder.
TEST_F(Tour, EveryWindowOpensFromItsPlaceAndEveryRequestIsAnsweredByItsOwner) {
    constexpr int kToken = 20008;
    // The tour's one scripted fault: the token refresh at its end (the one
    // after the payment's) ends the session, and the player logs in again.
    std::string error;
    ASSERT_TRUE(full_.server.loadScript(
        nlohmann::json::parse(testing_support::readFile(TEST_SOURCE_DIR "/scripts/tour-logout.json")), &error))
        << error;
    const HostRun run =
        play("headless-tour.txt", "10001", "--update-after-pay --stats " + dir_.file("stats.txt"));
    ASSERT_TRUE(run.ok) << run.out;
    // The recharge centre's purchase reached the store.
    EXPECT_NE(run.out.find("host: fandlePay item=1|4|10 price=25 (not charged)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;

    const std::map<int, std::string> owners = full_.server.owners();
    std::map<int, int> asked, answered;
    for (int id : actions()) ++asked[id];
    const std::vector<devserver::ReplyRecord> replies = full_.server.replies();
    for (const devserver::ReplyRecord& r : replies) {
        ++answered[r.id];
        // Only the second refresh is an error.
        const bool logout = r.id == kToken && answered[r.id] == 2;
        EXPECT_EQ(r.error, logout) << r.line();
    }
    for (const auto& [id, n] : asked) {
        EXPECT_TRUE(owners.count(id)) << "no owner for " << id;
        EXPECT_EQ(answered[id], n) << "answers to " << id;
    }
    // The login, the city; the windows' main actions: the surprise claim
    // refused, the payment and the VIP state after it, the championships,
    // the strengthening, the bloody battle's fight and bonus, the sign-in
    // gifts, the levy, the mall's purchase and gem exchange; the logout,
    // the login again.
    EXPECT_TRUE(inOrder(actions(), {21005, 20004, 21001, 1006, 1005, 1751, kToken, 1102, 3600, 3600, 1029, 1087, 1767,
                                    1770, 1771, 1761, 1506, 5001, 5005, kToken, 20004, 21001, 1006, 1005}));
    EXPECT_EQ(answered[kToken], 2);

    // Every listed shot was taken; the sheet of all of them.
    const std::string list = TEST_SOURCE_DIR "/scripts/headless-tour-shots.txt";
    std::vector<contact_sheet::Entry> entries;
    ASSERT_TRUE(contact_sheet::readList(testing_support::readFile(list), &entries, &error)) << error;
    ASSERT_FALSE(entries.empty());
    for (const contact_sheet::Entry& e : entries)
        EXPECT_TRUE(std::filesystem::exists(dir_.file("shots/" + e.shot + ".png"))) << e.shot << " not taken";
    namespace fs = std::filesystem;
    const fs::path out(TOUR_OUTPUT_DIR);
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
    std::vector<std::string> problems;
    EXPECT_TRUE(contact_sheet::writeSheet(dir_.file("shots"), list, (out / "contact-sheet.png").string(),
                                          contact_sheet::Layout(), &problems))
        << (problems.empty() ? "" : problems.front());
    fs::copy_file(dir_.file("stats.txt"), out / "stats.txt", fs::copy_options::overwrite_existing, ec);

    // The run's figures: frames drawn, and the resident set at each moment.
    const std::map<std::string, double> f = figures(testing_support::readFile(dir_.file("stats.txt")));
    EXPECT_GT(f.count("frames") ? f.at("frames") : 0, 1000);
    for (const char* key : {"rss_start_kb", "rss_login_kb", "rss_end_kb"})
        EXPECT_GT(f.count(key) ? f.at(key) : -1, 0) << key;
}
