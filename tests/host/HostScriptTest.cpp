/*
 * Checks the host's script parser, option parser and run statistics through their public calls.
 * Parsed results are compared with exact expectations: a script's actions are flattened into one
 * string, so frame, kind, position, text and order are all checked together. Refused input is
 * listed in tables of input and message. Most tests build their own objects, but the statistics
 * tests feed one object step by step, so there the order of calls decides frame numbers and
 * totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostScript.h"
#include "HostStats.h"

using host::HostOptions;
using host::Script;
using host::ScriptAction;
using Kind = host::ScriptAction::Kind;

namespace {

// Writes each action as its frame, its name, then coordinates or text where it has them, ending in
// "; ". The last action gets that ending too, so expected strings need it.
std::string describe(const Script& s) {
    std::string out;
    for (const ScriptAction& a : s.actions) {
        // Indexed by the numeric value of Kind, so the names must stay in the order of the enum's
        // values.
        static const char* const names[] = {"down",      "move",   "up",        "text",
                                            "backspace", "return", "screenshot"};
        out += std::to_string(a.frame) + " " + names[static_cast<int>(a.kind)];
        // Only these three kinds print a position; %g drops trailing zeros, so 30.0 shows as 30.
        if (a.kind == Kind::Down || a.kind == Kind::Move || a.kind == Kind::Up) {
            char xy[64];
            std::snprintf(xy, sizeof xy, " %g,%g", a.x, a.y);
            out += xy;
        }
        // The brackets make a trailing space in the text visible in the comparison.
        if (!a.text.empty()) out += " [" + a.text + "]";
        out += "; ";
    }
    return out;
}

TEST(HostScriptTest, CommandsLandOnTheirFrames) {
    Script s;
    std::string error;
    // The current frame moves with "at" and "wait": 30 plus 5 puts the text and the backspace on
    // 35. The drag goes down on 3, then moves a third of the way on each of 4, 5 and 6, and lets
    // go on 6 as well.
    ASSERT_TRUE(
        host::parseScript("# the gallery\r\n"
                          "at 30 tap 240 160\n"
                          "\n"
                          "  wait 5\n"
                          "text héllo wörld \n"
                          "key backspace\n"
                          "at 3 drag 0 0 30 -30 3\n"
                          "at 40\n"
                          "key return\n"
                          "screenshot after-typing.1\n",
                          &s, &error))
        << error;
    // Actions come out by frame, so the drag precedes the tap written above it. Those sharing a
    // frame keep their sequence: on 35 the text comes before the backspace.
    EXPECT_EQ(describe(s),
              "3 down 0,0; 4 move 10,-10; 5 move 20,-20; 6 move 30,-30; 6 up 30,-30; "
              "30 down 240,160; 30 up 240,160; 35 text [héllo wörld ]; 35 backspace; "
              "40 return; 40 screenshot [after-typing.1]; ");
    EXPECT_EQ(s.lastFrame(), 40);
    EXPECT_TRUE(s.hasScreenshots());
    // The comment line and the blank line count, so the number matches what an editor shows.
    EXPECT_EQ(s.actions[7].line, 5);  // the text
}

// Counting starts at frame 1, so the first "wait 99999999" lands exactly on the limit of 100000000
// and passes; the second is refused with 199999999.
TEST(HostScriptTest, BadLinesAreReportedWithTheirNumber) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"tap 1 2\ntapp 1 2\n", "line 2: unknown command \"tapp\""},
        {"tap 1\n", "line 1: tap takes X Y"},
        {"tap 1 2 3\n", "line 1: tap takes X Y"},
        {"move nan 2\n", "line 1: move takes X Y"},
        {"down 1e40 2\n", "line 1: down takes X Y"},
        {"at -3 tap 1 2\n", "line 1: at takes a number of frames"},
        {"at 0\n", "line 1: frame 0 is outside 1 to 100000000"},
        {"wait 99999999\nwait 99999999\n", "line 2: frame 199999999 is outside 1 to 100000000"},
        {"wait 2 tap 1 2\n", "line 1: wait takes only a number of frames"},
        {"at 5 \n\n\ttext\n", "line 3: text needs something to type"},
        {"key escape\n", "line 1: key takes backspace or return"},
        {"screenshot ../../etc/x\n", "line 1: screenshot takes a plain name"},
        {"screenshot .hidden\n", "line 1: screenshot takes a plain name"},
        {"screenshot a b\n", "line 1: screenshot takes a plain name"},
        {"drag 1 2 3\n", "line 1: drag takes X1 Y1 X2 Y2 [FRAMES]"},
        {"drag 1 2 3 4 0\n", "line 1: drag takes X1 Y1 X2 Y2 [FRAMES]"},
        {"at 99999999 drag 1 2 3 4 10000\n", "line 1: the drag ends after the last frame"},
        {"at\n", "line 1: at takes a number of frames"},
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(host::parseScript(c.script, &s, &error)) << c.script;
        // rfind from position 0 can only match at the start, so the message may go on after the
        // expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " gave " << error;
    }
}

TEST(HostOptionsTest, OptionsAndTheirValues) {
    HostOptions o;
    std::string error;
    // Values are given both as the next argument and after "=", and both forms must work.
    ASSERT_TRUE(host::parseHostOptions(
        {"--headless", "--gallery", "--size", "720x480", "--frames=12", "--script", "s.txt", "--screenshot-dir",
         "/tmp/shots", "--resources", "a", "--resources=b", "--data-dir", "/tmp/data", "--language", "fr",
         "--account", "acc 1", "--device-id", "dev", "--fast", "--stats", "/tmp/stats.txt"},
        &o, &error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.gallery);
    EXPECT_TRUE(o.fast);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.screenshotDir, "/tmp/shots");
    // A repeated --resources adds a folder, keeping the order given.
    EXPECT_EQ(o.resourceDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.dataDir, "/tmp/data");
    EXPECT_EQ(o.language, "fr");
    EXPECT_EQ(o.account, "acc 1");
    EXPECT_EQ(o.deviceId, "dev");
    EXPECT_EQ(o.statsFile, "/tmp/stats.txt");

    // The same object still holds the values from above, so this also proves that parsing resets
    // it to the defaults.
    ASSERT_TRUE(host::parseHostOptions({}, &o, &error));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.gallery);
    EXPECT_FALSE(o.fast);
    EXPECT_EQ(o.width, 960);
    EXPECT_EQ(o.height, 640);
    EXPECT_FALSE(o.frames);
}

// A missing value and an empty one ("--data-dir=") get different messages. The last case has valid
// options that are refused only in combination.
TEST(HostOptionsTest, BadOptionsAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "bad value \"0\" for --frames"},
        {{"--frames", "-5"}, "bad value \"-5\" for --frames"},
        {{"--size", "960"}, "bad value \"960\" for --size"},
        {{"--size", "0x640"}, "bad value \"0x640\" for --size"},
        {{"--size", "99999x640"}, "bad value \"99999x640\" for --size"},
        {{"--size=x"}, "bad value \"x\" for --size"},
        {{"--data-dir="}, "bad value \"\" for --data-dir"},
        {{"--stats"}, "--stats needs a value"},
        {{"--fast", "--frames", "9"}, "--fast needs --headless"},
    };
    for (const auto& c : cases) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(host::parseHostOptions(c.args, &o, &error)) << c.error;
        // Unlike the script errors, the whole message must match.
        EXPECT_EQ(error, c.error);
    }
}

// The figures: the median of an even count is the middle two's mean; a
// moment's first resident set counts; a moment not reached is -1; the
// slowest frames, slowest first, with their number, CPU time where known
// and what showed.
TEST(HostStatsTest, FiguresOfTheFrames) {
    host::RunStats stats;
    // With no frames every figure is still printed, but no slow frame is listed.
    EXPECT_EQ(stats.text(),
              "frames 0\nframe_median_ms 0.000\nframe_worst_ms 0.000\nrss_start_kb -1\nrss_login_kb -1\nrss_end_kb -1\n"
              "frames_per_second 0.0\nframes_over_16ms 0\nframe_cpu_median_ms 0.000\n");
    stats.addFrame(4.0, 2.5, "after city");
    // These become frames 2 to 4 and have no CPU time, so the CPU median rests on frame 1 alone.
    for (double ms : {1.0, 30.5, 2.0}) stats.addFrame(ms);
    stats.noteRss(host::RunStats::Moment::Start, 1000);
    stats.noteRss(host::RunStats::Moment::Start, 5000);
    stats.noteRss(host::RunStats::Moment::End, 2000);
    // Sorted, the times are 1, 2, 4 and 30.5, giving a median of (2 + 4) / 2 = 3. They add up to
    // 37.5 ms, and 4 / 0.0375 s is 106.7 frames per second.
    EXPECT_EQ(stats.text(),
              "frames 4\nframe_median_ms 3.000\nframe_worst_ms 30.500\nrss_start_kb 1000\nrss_login_kb -1\nrss_end_kb 2000\n"
              "frames_per_second 106.7\nframes_over_16ms 1\nframe_cpu_median_ms 2.500\n"
              "slow_1 30.500 frame 3\nslow_2 4.000 frame 1 cpu 2.500 after city\nslow_3 2.000 frame 4\nslow_4 1.000 frame 2\n"
              "slow_cpu_1 4.000 frame 1 cpu 2.500 after city\n");
    // A fifth frame makes the count odd, so the median is the middle time itself.
    stats.addFrame(3.5);
    EXPECT_NE(stats.text().find("frame_median_ms 3.500\n"), std::string::npos);
    EXPECT_GT(host::residentKb(), 0);
}

// Only the slowest frames are listed; a frame as slow as the last listed
// one does not push it out.
TEST(HostStatsTest, ListsOnlyTheSlowestFrames) {
    host::RunStats stats;
    // Times run 0 to 7 and start over, which makes ties: frames 4 and 12 both take 3 ms.
    for (size_t i = 0; i < host::RunStats::kSlowestListed + 5; ++i) stats.addFrame(static_cast<double>(i % 8));
    stats.addFrame(20, -1, "after mall");
    const std::string text = stats.text();
    EXPECT_NE(text.find("slow_1 20.000 frame 16 after mall\nslow_2 7.000 frame 8\n"), std::string::npos) << text;
    // Of equal times the earlier frame is listed first, so frame 12 takes the tenth place after
    // frame 4.
    EXPECT_NE(text.find("slow_10 3.000 frame 12\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("slow_11"), std::string::npos) << text;
    EXPECT_NE(text.find("frames_over_16ms 1\n"), std::string::npos) << text;
    // What showed is asked for only where a frame would be listed.
    EXPECT_FALSE(stats.listed(3.0, -1)) << "as slow as the last listed";
    EXPECT_TRUE(stats.listed(3.5, -1));
    // Too quick for the list by time, but either list having room is enough.
    EXPECT_TRUE(stats.listed(1.0, 0.5)) << "no CPU times listed yet";
}

}  // namespace
