#pragma once
#include <string>

namespace testing_support {

struct CommandResult {
    bool ok = false;  // exited with status 0
    std::string out;  // standard output
};

// Runs a shell command with the bytes on its standard input (from a
// temporary file); standard error is dropped.
CommandResult runCommand(const std::string& command, const std::string& input = {});

}  // namespace testing_support
