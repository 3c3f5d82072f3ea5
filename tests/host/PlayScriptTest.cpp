// scripts/play as a player runs it, with stand-ins for the package check,
// the build, the development server and java that record what they are
// given.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/FileContents.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

struct PlayRun {
    std::string java;  // java's arguments, one per line
    std::string dir;   // the stand-ins' folder
};

// The stand-in server notes its arguments, refuses any port but 0 while
// "busy" is there, prints its port as the real one does, notes its
// process id and waits to be stopped.
PlayRun play(const testing_support::TempDir& dir, const std::string& playArgs) {
    const std::string bin = dir.file("bin");
    ::mkdir(bin.c_str(), 0755);
    const char* const stubs[][2] = {
        {"bin/dpkg-query", "echo 'install ok installed'"},
        {"bin/cmake", "exit 0"},
        {"bin/java", "for a in \"$@\"; do echo \"$a\"; done"},
        {"build/tools/devserver/devserver",
         "d=$(dirname \"$0\"); echo \"$@\" >> \"$d/args\"\n"
         "[ \"$2\" != 0 ] && [ -f \"$d/busy\" ] && exit 1\n"
         "echo $$ > \"$d/pid\"\n"
         "echo 'devserver listening on 127.0.0.1:4321'\nexec sleep 30"},
    };
    for (const auto& stub : stubs) {
        const std::string path = dir.write(stub[0], std::string("#!/bin/sh\n") + stub[1] + "\n");
        ::chmod(path.c_str(), 0755);
    }
    const testing_support::CommandResult r = testing_support::runCommand(
        "env PATH=" + bin + ":\"$PATH\" BUILD_DIR=" + dir.file("build") + " bash " TEST_SOURCE_DIR "/scripts/play " +
        playArgs + " 2>&1");
    EXPECT_TRUE(r.ok) << r.out;
    return {r.out, dir.path()};
}

// The value after an argument, or "" without it.
std::string valueOf(const std::string& args, const std::string& name) {
    const size_t at = args.find("\n" + name + "\n");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return args.substr(start, args.find('\n', start) - start);
}

TEST(PlayScriptTest, HeadlessLogsInOrRunsSixtyFramesUnlessAScriptOrACountIsGiven) {
    struct Case {
        const char* args;
        bool sixtyFrames;
        bool loginScript;
    };
    const Case cases[] = {
        {"--headless", false, true},
        {"--headless --script play.txt", false, false},
        {"--headless --script=play.txt", false, false},
        {"--headless --frames 5", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        testing_support::TempDir dir;
        const std::string args = "\n" + play(dir, c.args).java;
        EXPECT_EQ(args.find("\n--frames\n60\n") != std::string::npos, c.sixtyFrames) << args;
        EXPECT_NE(args.find("\n--screenshot-dir\n"), std::string::npos) << args;
        EXPECT_NE(args.find("\n--fast\n"), std::string::npos) << args;
        EXPECT_EQ(valueOf(args, "--script") == TEST_SOURCE_DIR "/scripts/headless-login.txt", c.loginScript) << args;
    }
}

TEST(PlayScriptTest, TheGameTalksToTheServerItStartedAndTheServerStopsWithIt) {
    testing_support::TempDir dir;
    const std::string args = "\n" + play(dir, "--headless").java;
    const std::string save = " --save " + dir.file("build/play/world.json");
    EXPECT_EQ(testing_support::readFile(dir.file("build/tools/devserver/args")), "--port 0" + save + "\n");
    // A run folder with the server's port, searched first.
    const std::string run = valueOf(args, "--resources");
    ASSERT_EQ(run, dir.file("build/play"));
    const std::string config = testing_support::readFile(run + "/RetailConfig.plist");
    EXPECT_NE(config.find("<string>http://127.0.0.1:4321/main?</string>"), std::string::npos) << config;
    EXPECT_EQ(config.find("18650"), std::string::npos);
    // The packaged settings with the server as the resource-update host.
    const std::string settings = testing_support::readFile(run + "/Settings.plist");
    const std::string packaged = testing_support::readFile(TEST_SOURCE_DIR "/resources/Settings.plist");
    EXPECT_NE(settings.find("<key>ResourceUpdateHost</key>\n    <string>http://127.0.0.1:4321</string>"),
              std::string::npos)
        << settings;
    EXPECT_EQ(settings.find("18650"), std::string::npos);
    ASSERT_NE(packaged.find("<key>CipherKey</key>"), std::string::npos);
    EXPECT_EQ(settings.substr(0, packaged.find("<key>ResourceUpdateHost</key>")),
              packaged.substr(0, packaged.find("<key>ResourceUpdateHost</key>")))
        << "the other settings as packaged";
    // A writable folder that stays between runs, and a world account.
    EXPECT_EQ(valueOf(args, "--data-dir"), run + "/data");
    EXPECT_EQ(valueOf(args, "--account"), "10001");
    // The server is gone once the game exited.
    const int pid = std::atoi(testing_support::readFile(dir.file("build/tools/devserver/pid")).c_str());
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0);

    // The player's own account and folder win.
    testing_support::TempDir other;
    const std::string mine = "\n" + play(other, "--headless --account 20001 --data-dir /tmp/mine").java;
    EXPECT_EQ(valueOf(mine, "--account"), "20001");
    EXPECT_EQ(valueOf(mine, "--data-dir"), "/tmp/mine");
    EXPECT_EQ(mine.find("10001"), std::string::npos);
}

TEST(PlayScriptTest, TheNextRunAsksForTheLastPortAndTakesAFreeOneWhenItIsTaken) {
    // The writable folder remembers the game server's address with the
    // account, so a later run keeps the port when it can.
    testing_support::TempDir dir;
    const std::string args = dir.file("build/tools/devserver/args");
    const std::string save = " --save " + dir.file("build/play/world.json") + "\n";
    play(dir, "--headless");
    play(dir, "--headless");
    EXPECT_EQ(testing_support::readFile(args), "--port 0" + save + "--port 4321" + save);
    dir.write("build/tools/devserver/busy", "");
    const std::string java = "\n" + play(dir, "--headless").java;
    EXPECT_EQ(testing_support::readFile(args),
              "--port 0" + save + "--port 4321" + save + "--port 4321" + save + "--port 0" + save);
    EXPECT_NE(testing_support::readFile(dir.file("build/play/RetailConfig.plist")).find("127.0.0.1:4321/main?"),
              std::string::npos);
    EXPECT_NE(java.find("\n--resources\n"), std::string::npos) << java;
}

// The server keeps the world in the run folder between runs; --fresh
// starts it over and goes to no one else.
TEST(PlayScriptTest, TheWorldLastsBetweenRunsUnlessAFreshOneIsAsked) {
    testing_support::TempDir dir;
    play(dir, "--headless");
    dir.write("build/play/world.json", "{}");
    play(dir, "--headless");
    EXPECT_EQ(testing_support::readFile(dir.file("build/play/world.json")), "{}");
    const std::string java = "\n" + play(dir, "--headless --fresh").java;
    EXPECT_EQ(testing_support::readFile(dir.file("build/play/world.json")), "");
    EXPECT_EQ(java.find("--fresh"), std::string::npos) << java;
}

}  // namespace
