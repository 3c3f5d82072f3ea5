#pragma once
// Shared pieces of the transport tests: a recording delegate, pumping until a
// condition holds, and a fixture with the devserver on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/ByteArray.h"
#include "net/CmdHandleDelegate.h"
#include "net/NetService.h"
#include "net/NetworkOperation.h"
#include "tools/devserver/DevServer.h"

// Reaches the service's transfer lists.
struct NetServiceTestAccess {
    // Transfers that finished (done, stopped or failed) but were not yet booked by a pump.
    static size_t finishedTransfers(const NetService& s) {
        size_t n = 0;
        for (const auto& t : s.active_)
            if (t.op->getStatus() >= NetworkOperation::kDone) ++n;
        return n;
    }
    static size_t transfersInFlight(const NetService& s) { return s.active_.size() + s.new_.size(); }
};

namespace transport_test {

struct Received {
    bool viaCmdHandle;
    int type;
    int cmd;
    int kind;
    int tag;
    std::string body;  // the unread bytes

    bool operator==(const Received&) const = default;
};

inline void PrintTo(const Received& r, std::ostream* os) {
    *os << (r.viaCmdHandle ? "cmdHandle" : "notifyResponseState") << " type " << r.type << " cmd " << r.cmd
        << " kind " << r.kind << " tag " << r.tag << " body " << ::testing::PrintToString(r.body);
}

// Records every message it is offered, without reading it.
class Recorder : public CmdHandleDelegate {
public:
    void cmdHandle(ByteArray* msg) override { take(true, msg); }
    void notifyResponseState(ByteArray* msg) override { take(false, msg); }

    std::vector<Received> got;
    std::function<void(ByteArray*)> onMessage;

private:
    void take(bool viaCmdHandle, ByteArray* msg) {
        got.push_back({viaCmdHandle, msg->type, msg->cmd, msg->kind, msg->tag,
                       std::string(msg->rd_ptr(), static_cast<size_t>(msg->length()))});
        if (onMessage) onMessage(msg);
    }
};

// Pumps the service until `done` holds; false after the (generous) bound.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        NetService::Instance()->handleLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits, without pumping, until `done` holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// A TCP socket bound to a free port of 127.0.0.1, listening unless the
// backlog is negative. Sets fd (or -1) and answers the port (or -1).
int bindLoopback(int& fd, int backlog);

// A loopback port that refuses connections: bound, never listening, and held
// while the object lives so that no other socket takes it.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = -1;
};

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.start(0), 0);
        NetService* s = NetService::Instance();
        s->setServerURL(url("game"));
        s->setTimeouts(2000, 5000);
    }
    void TearDown() override {
        NetService::purgeInstance();
        NetworkOperation::failSetupForTesting(0, 0);
        server.stop();
    }

    std::string url(const std::string& endpoint) const {
        return "http://127.0.0.1:" + std::to_string(server.port()) + "/" + endpoint + "/?";
    }
    NetService& net() { return *NetService::Instance(); }
    // Pumps until every transfer was booked; the messages they made are queued then.
    bool settle() {
        return pumpUntil([this] { return NetServiceTestAccess::transfersInFlight(net()) == 0; });
    }

    devserver::DevServer server;
};

}  // namespace transport_test
