/*
 * Feeds a shell command its input from a temporary file and collects its output, with ok left
 * false when the file or the pipe cannot be made.
 */
#include "RunCommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

CommandResult runCommand(const std::string& command, const std::string& input) {
    CommandResult result;
    char path[] = "/tmp/run-command-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return result;
    // A short write counts as a failure, so the command is not run on part of its input.
    bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(fd);
    if (written) {
        // The redirection is appended, so in a pipeline it applies to the last command.
        std::string cmd = command + " < " + path + " 2>/dev/null";
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) result.out.append(buf, n);
            int status = pclose(p);
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    unlink(path);
    return result;
}

}  // namespace testing_support
