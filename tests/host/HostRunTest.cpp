// The desktop host as a player starts it: the real java with the Java main,
// libgame.so and the desktop loop, headless on an offscreen surface.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "HostRun.h"
#include "engine/gl/Image.h"
#include "support/FileContents.h"
#include "support/PlistText.h"
#include "support/TempDir.h"
#include "support/WorldServer.h"
#include "tools/devserver/Packages.h"

namespace {

using namespace host_test;

// The gallery's colours: the window's background and its tiles.
constexpr Pixel kBackground{24, 24, 32};
constexpr Pixel kTile{50, 60, 90};

TEST(HostRunTest, HeadlessRunDrawsTheGalleryAndFollowsTheScript) {
    testing_support::TempDir dir;
    // 720 x 480 pixels: 1.5 pixels per point of the 480 x 320 window.
    const std::string script = dir.write("play.txt",
                                         "# open the first tile of the index\n"
                                         "at 2 screenshot index\n"
                                         "at 3 tap 60 130\n"
                                         "at 6 screenshot sprites\n");
    const HostRun run = runHost("--gallery --headless --fast --size 720x480 --frames 8 --data-dir " + dir.file("data") +
                                " --script " + script + " --screenshot-dir " + dir.file("shots"));
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("WARNING in native method"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("screenshots are in"), std::string::npos) << run.out;

    engine::gl::Image index, sprites, last;
    ASSERT_TRUE(index.initWithFile(dir.file("shots/index.png")));
    ASSERT_TRUE(sprites.initWithFile(dir.file("shots/sprites.png")));
    ASSERT_TRUE(last.initWithFile(dir.file("shots/last.png")));
    for (const auto* image : {&index, &sprites, &last}) {
        EXPECT_EQ(image->width(), 720);
        EXPECT_EQ(image->height(), 480);
    }
    // The index: the first tile (points 8..96 x 191..278 with three rows of
    // tiles) and the empty
    // top-left corner.
    EXPECT_TRUE(near(pixelAt(index, 20, 70), kTile));
    EXPECT_TRUE(near(pixelAt(index, 9, 9), kBackground));
    // After the tap the first scene shows its "Back" tile in that corner
    // (points 4..52 x 296..316).
    EXPECT_TRUE(near(pixelAt(sprites, 9, 9), kTile));
    EXPECT_TRUE(near(pixelAt(last, 9, 9), kTile));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("data")));
}

TEST(HostRunTest, AFastRunTakesAsLongAsItsWorkNotItsFrames) {
    testing_support::TempDir dir;
    // 900 frames: 30 s of the game's time at 30 frames a second.
    const std::string script = dir.write("long.txt",
                                         "at 870 screenshot early\n"
                                         "at 880 tap 60 130\n"
                                         "at 890 screenshot late\n");
    const auto start = std::chrono::steady_clock::now();
    const HostRun run = runHost("--gallery --headless --fast --size 720x480 --frames 900 --script " + script +
                                " --screenshot-dir " + dir.file("shots"));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(run.ok) << run.out;
    // Paced frames alone would take the full 30 s.
    EXPECT_LT(took, std::chrono::seconds(30));
    engine::gl::Image early, late;
    ASSERT_TRUE(early.initWithFile(dir.file("shots/early.png")));
    ASSERT_TRUE(late.initWithFile(dir.file("shots/late.png")));
    EXPECT_EQ(late.width(), 720);
    // The index until the tap late in the run, then the first scene.
    EXPECT_TRUE(near(pixelAt(early, 20, 70), kTile));
    EXPECT_TRUE(near(pixelAt(early, 9, 9), kBackground));
    EXPECT_TRUE(near(pixelAt(late, 9, 9), kTile));
}

// The game as scripts/play runs it, against a development server: the
// login scene, the server list, and the login into the loading scene, on
// 960 x 640 pixels (2 per point, y from the top).
TEST(HostRunTest, TheGameLogsInThroughTheServerList) {
    testing_support::WorldServer peer;
    std::string error;
    ASSERT_TRUE(peer.start(&error)) << error;
    devserver::DevServer& server = peer.server;
    testing_support::TempDir dir;
    const std::string main = peer.base() + "/main?";
    dir.write("run/RetailConfig.plist",
              testing_support::plistText({{"VelorID", "0001"}, {"NetState", "yes"}, {"LanUrl", main}}));
    const std::string script = dir.write("login.txt",
                                         "at 12 screenshot login\n"
                                         "at 13 tap 840 32\n"      // the server button, (420, 304) points
                                         "at 24 screenshot servers\n"
                                         "at 25 tap 480 580\n"     // OK, (240, 30)
                                         "at 30 tap 480 450\n"     // GAME_BEGIN, (240, 95)
                                         "at 50 screenshot loading\n");
    const HostRun run = runHost("--headless --fast --frames 50 --resources " + dir.file("run") + " --data-dir " +
                                dir.file("data") + " --account 10001 --device-id dev-1 --script " + script +
                                " --screenshot-dir " + dir.file("shots") + " --stats " + dir.file("stats.txt"));
    server.stop();
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;

    // The run's figures: every frame, and the resident set at the start,
    // once the role login is done and at the end.
    std::map<std::string, double> figures;
    std::istringstream stats(testing_support::readFile(dir.file("stats.txt")));
    for (std::string key; stats >> key;) stats >> figures[key];
    EXPECT_EQ(figures["frames"], 50);
    EXPECT_GT(figures["frame_median_ms"], 0);
    EXPECT_GE(figures["frame_worst_ms"], figures["frame_median_ms"]);
    for (const char* rss : {"rss_start_kb", "rss_login_kb", "rss_end_kb"}) EXPECT_GT(figures[rss], 0) << rss;

    engine::gl::Image login, servers, loading;
    ASSERT_TRUE(login.initWithFile(dir.file("shots/login.png")));
    ASSERT_TRUE(servers.initWithFile(dir.file("shots/servers.png")));
    ASSERT_TRUE(loading.initWithFile(dir.file("shots/loading.png")));
    // The login scene: the landscape, the server button in the top-right
    // corner, the sound switch on (first start) below it, the start button.
    EXPECT_TRUE(near(pixelAt(login, 840, 240), colourOf("jbg_1"))) << "landscape";
    EXPECT_TRUE(near(pixelAt(login, 740, 16), colourOf("8066"))) << "server button";
    EXPECT_TRUE(near(pixelAt(login, 940, 140), colourOf("20361"))) << "sound switch";
    EXPECT_TRUE(near(pixelAt(login, 410, 465), colourOf("20301"))) << "start button";  // below its name
    // The server list on its frame: the first server selected, the second
    // beside it, OK below.
    EXPECT_TRUE(near(pixelAt(servers, 120, 520), colourOf("w_1013"))) << "frame";
    EXPECT_TRUE(near(pixelAt(servers, 150, 250), colourOf("24012"))) << "selected server";
    EXPECT_TRUE(near(pixelAt(servers, 510, 250), colourOf("24011"))) << "next server";
    EXPECT_TRUE(near(pixelAt(servers, 370, 600), colourOf("20311"))) << "OK";  // below its name
    // Logged in: the loading scene's background, clear of its name.
    EXPECT_TRUE(near(pixelAt(loading, 800, 150), colourOf("j10053")));

    bool roleLogin = false;
    for (const std::string& r : server.requests()) roleLogin |= r.find("ActionID=20005") != std::string::npos;
    EXPECT_TRUE(roleLogin);
    EXPECT_FALSE(testing_support::readFile(dir.file("data/ZhangHao.bin")).empty());
}

// After the login the loading scene of a first run: every table downloaded
// and cached, the host told of the world's notifications, then the city.
// Shot late in the chain: the bar filled up to its head, the frame beyond,
// the hint under them and the role at the left (960 x 640 pixels, y from
// the top). The flowers around the head hide it and the bar's end.
TEST(HostRunTest, TheLoadingSceneCachesEveryTableAndOpensTheCity) {
    testing_support::WorldServer peer;
    devserver::Packages packages;  // offered none: the chain starts at once
    std::string error;
    ASSERT_TRUE(packages.load(devserver::World::defaultFolder(), &error)) << error;
    packages.install(peer.server);
    packages.setOffered(0, devserver::Packages::Fault::None);
    ASSERT_TRUE(peer.start(&error)) << error;
    testing_support::TempDir dir;
    dir.write("run/RetailConfig.plist",
              testing_support::plistText({{"VelorID", "0001"}, {"NetState", "yes"}, {"LanUrl", peer.base() + "/main?"}}));
    const std::string script = dir.write("loading.txt",
                                         "at 30 tap 480 450\n"  // GAME_BEGIN
                                         "at 160 screenshot chain\n"
                                         "at 330 screenshot city\n");
    const HostRun run = runHost("--headless --fast --frames 330 --resources " + dir.file("run") + " --data-dir " +
                                dir.file("data") + " --account 10001 --device-id dev-1 --script " + script +
                                " --screenshot-dir " + dir.file("shots"));
    peer.server.stop();
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << "a picture is missing:\n" << run.out;
    EXPECT_NE(run.out.find("host: localMsg notifications=2"), std::string::npos) << run.out;
    int cached = 0;
    for (const std::string& name : testing_support::listFolder(dir.file("data")))
        cached += name.rfind("Cfg", 0) == 0 ? 1 : 0;
    EXPECT_EQ(cached, 42);

    engine::gl::Image chain, city;
    ASSERT_TRUE(chain.initWithFile(dir.file("shots/chain.png")));
    ASSERT_TRUE(city.initWithFile(dir.file("shots/city.png")));
    auto count = [&](const std::string& picture, int x0, int x1, int y0, int y1) {
        return countOf(chain, picture, x0, x1, y0, y1);
    };
    // The bar (y 44 to 56 points) from its left end at x 104 on; the frame
    // alone from x 320.
    EXPECT_GT(count("1912", 210, 400, 544, 552), 300) << "the bar";
    EXPECT_GT(count("1911", 640, 800, 524, 556), 300) << "the frame beyond the head";
    EXPECT_LT(count("1912", 640, 800, 524, 556), 10) << "the bar is not full";
    // The hint's light text in the line under the bar (y 26 to 40 points).
    int light = 0;
    for (int y = 560; y < 588; ++y)
        for (int x = 280; x < 680; ++x) {
            const Pixel p = pixelAt(chain, x, y);
            light += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    EXPECT_GT(light, 200) << "the hint";
    EXPECT_TRUE(near(pixelAt(chain, 40, 300), colourOf("491007001"))) << "the role";
    EXPECT_TRUE(near(pixelAt(chain, 800, 150), colourOf("j10053"))) << "the background";
    // The city, entered with the city-shown flag: it asks for its buildings.
    EXPECT_FALSE(near(pixelAt(city, 800, 150), colourOf("j10053")));
    int buildings = 0;
    for (const std::string& r : peer.server.requests()) buildings += r.find("ActionID=1006") != std::string::npos;
    EXPECT_GE(buildings, 1);
}

// The gallery's battle scene: its nine-round fight at the fastest speed,
// shot a few seconds in, has the cards of both sides on the field.
TEST(HostRunTest, HeadlessBattleFromTheGalleryShowsBothSides) {
    testing_support::TempDir dir;
    // 960 x 640 pixels; the battle tile is the first of the index's fourth
    // row, the launcher's "Nine rounds" at the fastest speed its last button.
    const std::string script = dir.write("battle.txt",
                                         "at 3 tap 104 568\n"
                                         "at 6 screenshot launcher\n"
                                         "at 8 tap 800 380\n"
                                         "at 108 screenshot battle\n");
    const HostRun run = runHost("--gallery --headless --fast --frames 110 --data-dir " + dir.file("data") + " --script " + script +
                                " --screenshot-dir " + dir.file("shots"));
    ASSERT_TRUE(run.ok) << run.out;
    engine::gl::Image battle;
    ASSERT_TRUE(battle.initWithFile(dir.file("shots/battle.png")));
    uint8_t card[3];
    placeholder_art::placeholderColour("1111", card);
    int left = 0, right = 0;
    for (int y = 0; y < battle.height(); ++y)
        for (int x = 0; x < battle.width(); ++x) {
            const Pixel p = pixelAt(battle, x, y);
            if (std::abs(p[0] - card[0]) < 8 && std::abs(p[1] - card[1]) < 8 && std::abs(p[2] - card[2]) < 8)
                ++(x < battle.width() / 2 ? left : right);
        }
    EXPECT_GT(left, 5000) << run.out;
    EXPECT_GT(right, 5000) << run.out;
}

TEST(HostRunTest, BadScriptLineStopsTheRunBeforeItStarts) {
    testing_support::TempDir dir;
    const std::string script = dir.write("bad.txt", "at 2 tap 10 10\n\nat 3 swipe 10 10\n");
    const HostRun run =
        runHost("--headless --frames 5 --script " + script + " --screenshot-dir " + dir.file("shots"));
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.out.find("bad.txt: line 3: unknown command \"swipe\""), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("shots/last.png")));
}

}  // namespace
