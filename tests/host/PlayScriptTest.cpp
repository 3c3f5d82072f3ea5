// scripts/play as a player runs it, with stand-ins for the package check,
// the build and java that record what they are given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

// The arguments java was started with, one per line.
std::string javaArguments(const std::string& playArgs) {
    testing_support::TempDir dir;
    const std::string bin = dir.file("bin");
    ::mkdir(bin.c_str(), 0755);
    const char* const stubs[][2] = {
        {"dpkg-query", "echo 'install ok installed'"},
        {"cmake", "exit 0"},
        {"java", "for a in \"$@\"; do echo \"$a\"; done"},
    };
    for (const auto& stub : stubs) {
        const std::string path = dir.write(std::string("bin/") + stub[0], std::string("#!/bin/sh\n") + stub[1] + "\n");
        ::chmod(path.c_str(), 0755);
    }
    const testing_support::CommandResult r = testing_support::runCommand(
        "env PATH=" + bin + ":\"$PATH\" BUILD_DIR=" + dir.file("build") + " bash " TEST_SOURCE_DIR "/scripts/play " +
        playArgs);
    EXPECT_TRUE(r.ok) << r.out;
    return r.out;
}

TEST(PlayScriptTest, HeadlessRunsSixtyFramesUnlessAScriptOrACountIsGiven) {
    struct Case {
        const char* args;
        bool sixtyFrames;
    };
    const Case cases[] = {
        {"--headless", true},
        {"--headless --script play.txt", false},
        {"--headless --script=play.txt", false},
        {"--headless --frames 5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string args = javaArguments(c.args);
        EXPECT_EQ(args.find("\n--frames\n60\n") != std::string::npos, c.sixtyFrames) << args;
        EXPECT_NE(args.find("\n--screenshot-dir\n"), std::string::npos) << args;
    }
}

}  // namespace
