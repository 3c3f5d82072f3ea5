/*
 * Loads the packaged settings before the first test runs and hands out loopback sockets whose port
 * the kernel picks.
 */
#include "TransportTestSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/DeploymentSettings.h"

namespace transport_test {

namespace {

// The packaged deployment settings, as the game reads them.
class PackagedSettings : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(DeploymentSettings::shared().load(TEST_SOURCE_DIR "/resources/Settings.plist")); }
};
// Registered during static initialisation, so it is in place before the tests start; googletest
// owns and deletes the object.
const ::testing::Environment* const kSettings = ::testing::AddGlobalTestEnvironment(new PackagedSettings);

}  // namespace

int bindLoopback(int& fd, int backlog) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 in addr lets the kernel choose; getsockname reads the choice back. A socket opened
    // before a later failure stays in fd, for the caller to close.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        (backlog >= 0 && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    return ntohs(addr.sin_port);
}

RefusedPort::RefusedPort() { port_ = bindLoopback(fd_, -1); }

RefusedPort::~RefusedPort() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace transport_test
