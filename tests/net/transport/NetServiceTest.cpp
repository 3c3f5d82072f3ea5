/*
 * Drives the network service from request text to delivered message, mostly against a development
 * server on loopback. A send makes or reuses a transfer that runs in the background. handleLoop
 * then starts new transfers, books finished ones in the queue and dispatches one message to the
 * registered receivers. Tests therefore have to pump for anything to arrive, and those that check
 * the order of events wait without pumping, so that no message is dispatched early. The service is
 * a single shared instance that tests purge when they need a fresh one. The delegate tests at the
 * end leave out the network and put messages in the queue themselves.
 */
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "TransportTestSupport.h"
#include "net/DeploymentSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WireWriter.h"

using transport_test::le32;
using transport_test::pumpUntil;
using transport_test::Received;
using transport_test::Recorder;
using transport_test::RefusedPort;
using transport_test::TransportTest;
using transport_test::waitUntil;

namespace {

// Distinct classes, since the service keeps one registration per class and frame.
template <int N>
class Receiver : public Recorder {};

// Counts lines, not occurrences: a line that holds the text twice counts once.
size_t countLines(const testing_support::LogCapture& log, const std::string& needle) {
    auto lines = log.lines();
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

std::vector<int> cmds(const std::vector<Received>& got) {
    std::vector<int> out;
    for (const Received& r : got) out.push_back(r.cmd);
    return out;
}

// A loopback listener whose accept queue is full: new connections hang in
// the connect phase until the client gives up.
class FullBacklog {
public:
    // If binding fails the port is not positive and nothing is connected, so a test must check
    // port() before it relies on the full queue.
    FullBacklog() {
        port_ = transport_test::bindLoopback(listener_, 0);
        if (port_ <= 0) return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        // The sockets are non-blocking, so connect returns at once even when the queue is already
        // full and the constructor cannot hang. They stay open until the destructor, because
        // closing them could let a later connection through.
        for (int& filler : fillers_) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        }
    }
    ~FullBacklog() {
        // After a failed bind these are still -1, and close then merely returns an error.
        for (int filler : fillers_) ::close(filler);
        if (listener_ >= 0) ::close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int fillers_[3] = {-1, -1, -1};
    int port_ = -1;
};

// An HTTP server of the test's own on a free loopback port, serving while alive.
class ServedOnLoopback {
public:
    // The routes are set before the server thread exists, so no request can come in ahead of them.
    // The port is bound here and not in the thread, so port() is valid as soon as the constructor
    // returns.
    explicit ServedOnLoopback(const std::function<void(httplib::Server&)>& routes) {
        routes(http_);
        port_ = http_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~ServedOnLoopback() {
        // stop makes the listening call return, which lets the join finish. The thread has to be
        // joined before the members go: it uses http_, and destroying a joinable std::thread ends
        // the program.
        http_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = -1;
};

class NetServiceTest : public TransportTest {};

TEST_F(NetServiceTest, ItemsAreSortedInByteOrderAndJoinedAfterTheServerUrl) {
    struct Case {
        const char* text;
        const char* query;
    };
    // Each item is compared as a whole, name and value together. "Ke=2" comes before "Key=1"
    // because '=' is 0x3d and 'y' is 0x79.
    const Case cases[] = {
        // The builder's text with the version and session items: the empty item sorts first.
        {"ActionID=3403&OpType=1&&ClientInnerVersion=10&ClientMobileType=3&Sid=abc",
         "&ActionID=3403&ClientInnerVersion=10&ClientMobileType=3&OpType=1&Sid=abc"},
        // Upper case before lower case, a prefix before the longer item, '~' after letters.
        {"ActionID=7&b=1&Key=10&Key=1&Ke=2&a=~", "ActionID=7&Ke=2&Key=1&Key=10&a=~&b=1"},
        // Bytes above 0x7f compare as unsigned: after every ASCII item.
        {"ActionID=8&\xc3\xa9=1&z=1", "ActionID=8&z=1&\xc3\xa9=1"},
        // A trailing '&' adds no item.
        {"ActionID=9&z=1&", "ActionID=9&z=1"},
        // No action id item at all: sent.
        {"y=1&x=2", "x=2&y=1"},
    };
    // The server's log is not cleared between the cases, so n is the number of requests sent so
    // far. Once the log has that many entries, its last one belongs to the current case.
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        net().sendAction(c.text);
        ++n;
        ASSERT_TRUE(pumpUntil([&] { return server.requests().size() >= n; }));
        EXPECT_EQ(server.requests().back(), std::string("/game/?") + c.query);
    }

    // The session item takes its name from setSessionString and its value from setSessionID.
    // sendSidAction adds it to the text before the items are sorted.
    net().setSessionString("Sid");
    net().setSessionID("s1d");
    net().sendSidAction("ActionID=1005");
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() > n; }));
    EXPECT_EQ(server.requests().back(), "/game/?ActionID=1005&Sid=s1d");
}

// The session id is the server's text: it cannot add, cut or break items.
TEST_F(NetServiceTest, TheSessionIdIsEscapedInEveryQuery) {
    struct Case {
        const char* id;
        const char* query;
    };
    // Zone sorts after Sid on purpose: if the id could cut the query, as a bare '#' would by
    // starting a fragment, Zone=1 would be missing. In the first row '&' becomes %26 and '='
    // becomes %3d, so the server sees one item and no second action id.
    const Case cases[] = {
        {"ab&ActionID=7", "ActionID=1005&Sid=ab%26ActionID%3d7&Zone=1"},
        {"ab#frag", "ActionID=1005&Sid=ab%23frag&Zone=1"},
        {"a b", "ActionID=1005&Sid=a%20b&Zone=1"},
    };
    net().setSessionString("Sid");
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        net().setSessionID(c.id);
        net().sendSidAction("ActionID=1005&Zone=1");
        ++n;
        ASSERT_TRUE(pumpUntil([&] { return server.requests().size() >= n; }));
        EXPECT_EQ(server.requests().back(), std::string("/game/?") + c.query);
    }
}

TEST_F(NetServiceTest, ANegativeActionIdDropsTheRequest) {
    struct Case {
        const char* text;
        bool sent;
    };
    // The key is matched in any case and anywhere in the text, and a leading number is enough, so
    // "-2abc" counts as -2. Text without any item is dropped too. "-0" is zero and goes out. With
    // two ids the first in the text decides: 3 lets the request go, although "ActionID=-1" comes
    // first once the items are sorted.
    const Case cases[] = {
        {"ActionID=-1&x=1", false},   {"actionid=-7", false},   {"ActionId=-2abc&y=1", false},
        {"x=1&ACTIONID=-1", false},   {"", false},              {"&", false},
        {"ActionID=-0&x=1", true},    {"ActionID=3&ActionID=-1", true},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const uint32_t before = net().lastRequest();
        net().sendAction(c.text);
        // A dropped request makes no transfer at all, and takes no number.
        EXPECT_EQ(NetServiceTestAccess::transfersInFlight(net()), c.sent ? 1u : 0u);
        EXPECT_EQ(net().lastRequest(), before + (c.sent ? 1u : 0u));
        if (!c.sent) continue;
        ASSERT_TRUE(settle());
        expected.push_back(server.requests().back());
    }
    // The expected list was filled from the server itself, so this comparison shows only that no
    // dropped request arrived in between. The next one checks the actual text.
    EXPECT_EQ(server.requests(), expected);
    EXPECT_EQ(expected, (std::vector<std::string>{"/game/?ActionID=-0&x=1", "/game/?ActionID=-1&ActionID=3"}));
}

TEST_F(NetServiceTest, ResponsesAreFramedIntoMessages) {
    using devserver::Fault;
    using devserver::FaultMode;
    // The message body of an error reply is the text in its wire form, without the error id, which
    // travels as the message's cmd.
    const std::string errorText = wire::WireWriter().wstr("Not enough gold#12").bytes();
    // message tells whether anything is delivered at all, and the fields from viaCmdHandle to body
    // are compared with what arrives. status stands last with a default so that most rows can
    // leave it out.
    struct Case {
        const char* name;
        std::string reply;
        Fault fault;
        bool message;
        bool viaCmdHandle;
        int cmd;
        int kind;
        std::string body;
        int status = 200;
    };
    // Kind 1 is a data reply, with the request's id as cmd and the bytes after the header as body.
    // Kind 0 is an error reply, with the error id, zero or negative, as cmd. Kind 4 is a failed
    // transfer, with cmd 1 and the libcurl code in four bytes. Two bytes that hold an error id of
    // -3 still make a message, while one or three bytes of a data reply make none.
    const Case cases[] = {
        {"data reply", wire::replyBody(3001, "xyz", 7), {}, true, true, 3001, 1, "xyz"},
        {"header only", wire::replyBody(3001), {}, true, true, 3001, 1, ""},
        // Any status outside 2xx is a failed transfer, whatever its body.
        {"HTTP 500 with a framed body", wire::replyBody(3001, "xyz"), {0, FaultMode::Http500}, true, false, 1, 4,
         le32(CURLE_HTTP_RETURNED_ERROR)},
        {"HTTP 404", wire::replyBody(3001, "xyz"), {}, true, false, 1, 4, le32(CURLE_HTTP_RETURNED_ERROR), 404},
        {"HTTP 302", wire::replyBody(3001, "xyz"), {}, true, false, 1, 4, le32(CURLE_HTTP_RETURNED_ERROR), 302},
        {"HTTP 203", wire::replyBody(3001, "xyz"), {}, true, true, 3001, 1, "xyz", 203},
        {"error reply", wire::errorReply(-3, "Not enough gold#12"), {}, true, false, -3, 0, errorText},
        {"error reply with id 0", wire::errorReply(0, "Not enough gold#12"), {}, true, false, 0, 0, errorText},
        {"error id alone", wire::errorReply(-3, ""), {0, FaultMode::Truncate, 2}, true, false, -3, 0, ""},
        {"empty body", wire::replyBody(3001, "xyz"), {0, FaultMode::Empty}, false, false, 0, 0, ""},
        {"3-byte body", wire::replyBody(3001, "xyz"), {0, FaultMode::Truncate, 3}, false, false, 0, 0, ""},
        {"1-byte body", wire::replyBody(3001, "xyz"), {0, FaultMode::Truncate, 1}, false, false, 0, 0, ""},
        {"closed without an answer", wire::replyBody(3001), {0, FaultMode::Close}, true, false, 1, 4,
         le32(CURLE_GOT_NOTHING)},
    };
    Recorder recorder;
    recorder.IntoDealNetCommand();
    uint32_t answered = 0;
    // The request number is taken from the message while it is being handled, then compared with
    // the number the service gave out at the send.
    recorder.onMessage = [&](ByteArray* msg) { answered = msg->request; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.got.clear();
        // Clearing first lets the request count below speak for this case alone: exactly one
        // request, even where the transfer fails.
        server.clear();
        server.script(3001, {c.status, c.reply});
        server.setFault(3001, c.fault);
        net().sendAction("ActionID=3001");
        const uint32_t request = net().lastRequest();
        ASSERT_TRUE(settle());
        net().handleLoop(0);  // dispatches what the last booking queued
        ASSERT_EQ(recorder.got.size(), c.message ? 1u : 0u);
        EXPECT_EQ(server.requests().size(), 1u);
        if (c.message) {
            EXPECT_EQ(recorder.got[0], (Received{c.viaCmdHandle, 1, c.cmd, c.kind, -1, c.body}));
            EXPECT_EQ(answered, request) << "a reply or failure names the request it answers";
        }
    }
}

TEST_F(NetServiceTest, FailedTriesAreRepeatedOnlyWhenNothingWasSent) {
    RefusedPort refused;
    FullBacklog backlog;
    ASSERT_GT(refused.port(), 0);
    ASSERT_GT(backlog.port(), 0);
    struct Case {
        const char* name;
        int port;
        long connectMs, totalMs;
        int code;
        size_t tries;
        size_t requestsSeen;
    };
    // The first two rows fail before a connection exists, so trying again cannot repeat anything:
    // three tries, none seen by the server. In the third the connection works and the 300 ms limit
    // runs out while the server holds its answer, so one try is all.
    const Case cases[] = {
        {"connection refused", refused.port(), 2000, 5000, CURLE_COULDNT_CONNECT, 3, 0},
        {"time-out while connecting", backlog.port(), 100, 2000, CURLE_OPERATION_TIMEDOUT, 3, 0},
        // A purchase or an attack must never reach the server twice.
        {"time-out after the request went out", server.port(), 2000, 300, CURLE_OPERATION_TIMEDOUT, 1, 1},
    };
    Recorder recorder;
    recorder.IntoDealNetCommand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.got.clear();
        server.clear();
        // The ten-second hold is far longer than the 300 ms total limit of the last row, so no
        // answer can come first. The other rows never reach this server.
        server.setFault(3002, {10000, devserver::FaultMode::None});
        net().setServerURL("http://127.0.0.1:" + std::to_string(c.port) + "/game/?");
        net().setTimeouts(c.connectMs, c.totalMs);
        // The capture starts anew for each case, so the tries counted below are this case's own.
        // The failure is delivered after the last try, which makes the count final by then.
        testing_support::LogCapture log;
        net().sendAction("ActionID=3002&ItemId=5");
        ASSERT_TRUE(pumpUntil([&] { return !recorder.got.empty(); }));
        EXPECT_EQ(recorder.got[0], (Received{false, 1, 1, 4, -1, le32(c.code)}));
        EXPECT_EQ(countLines(log, "HTTP try"), c.tries);
        EXPECT_EQ(server.requests().size(), c.requestsSeen);
    }
}

TEST_F(NetServiceTest, OneMessagePerPumpInTheOrderOfTheTransfers) {
    server.script(11, {200, wire::replyBody(11)});
    server.script(12, {200, wire::replyBody(12)});
    Recorder recorder;
    recorder.IntoDealNetCommand();
    net().sendAction("ActionID=11");
    net().sendAction("ActionID=12");
    net().handleLoop(0);  // starts both
    // This waits without pumping. A pump here could book and dispatch the first reply before both
    // are finished.
    ASSERT_TRUE(waitUntil([&] { return NetServiceTestAccess::finishedTransfers(net()) == 2; }));
    net().handleLoop(0);  // books both replies, dispatches the first
    EXPECT_EQ(cmds(recorder.got), std::vector<int>{11});
    net().handleLoop(0);
    EXPECT_EQ(cmds(recorder.got), (std::vector<int>{11, 12}));
    // The queue is empty now, so a further pump must not deliver anything again.
    net().handleLoop(0);
    EXPECT_EQ(recorder.got.size(), 2u);
}

TEST_F(NetServiceTest, RunningTransfersAreThoseStartedAndNotFinished) {
    server.script(21, {200, wire::replyBody(21)});
    server.script(22, {200, wire::replyBody(22)});
    // Both held long enough to be counted after the pump; 22 finishes first.
    server.setFault(21, {1500, devserver::FaultMode::None});
    // With holds of 1500 and 500 ms both transfers run after the pump, and there is about a second
    // in which only 21 is left. That makes the counts 2, 1 and 0 visible in turn.
    server.setFault(22, {500, devserver::FaultMode::None});
    Recorder recorder;
    recorder.IntoDealNetCommand();
    net().sendAction("ActionID=21");
    net().sendAction("ActionID=22");
    EXPECT_EQ(net().runningTransferCount(), 0u);  // not started before the pump
    net().handleLoop(0);
    EXPECT_EQ(net().runningTransferCount(), 2u);
    ASSERT_TRUE(waitUntil([&] { return net().runningTransferCount() == 1; }));
    EXPECT_EQ(NetServiceTestAccess::finishedTransfers(net()), 1u);
    ASSERT_TRUE(waitUntil([&] { return net().runningTransferCount() == 0; }));
    // Finished, not yet delivered: the next pumps hand the replies out.
    EXPECT_TRUE(recorder.got.empty());
    net().handleLoop(0);
    net().handleLoop(0);
    // 22 finished first but 21 is delivered first: replies are booked in the order of the
    // requests, not in the order in which they end.
    EXPECT_EQ(cmds(recorder.got), (std::vector<int>{21, 22}));
    EXPECT_EQ(net().runningTransferCount(), 0u);
}

TEST_F(NetServiceTest, AReusedTransferRunsAtOnceAndIsBookedAtTheNextPump) {
    server.script(23, {200, wire::replyBody(23)});
    Recorder recorder;
    recorder.IntoDealNetCommand();
    net().sendAction("ActionID=23");
    // This first round leaves one transfer idle, which the second send takes over.
    ASSERT_TRUE(pumpUntil([&] { return recorder.got.size() == 1; }));
    ASSERT_EQ(net().idleTransferCount(), 1u);
    // The idle transfer takes the next request before any pump. The answer
    // is held so that it is still running when counted.
    server.setFault(23, {1000, devserver::FaultMode::None});
    net().sendAction("ActionID=23");
    // No pump lies between the send and this count, so the reused transfer must have started
    // within sendAction.
    EXPECT_EQ(net().runningTransferCount(), 1u);
    ASSERT_TRUE(waitUntil([&] { return net().runningTransferCount() == 0; }));
    // One pump is enough here: it books the finished reply and dispatches it, since nothing else
    // is queued.
    net().handleLoop(0);
    EXPECT_EQ(cmds(recorder.got), (std::vector<int>{23, 23}));
}

TEST_F(NetServiceTest, AtMostSixIdleTransfersAreKept) {
    // These ids have no script, and the replies do not matter. All seven transfers end, but only
    // six places are kept, so one is given up.
    for (int i = 0; i < 7; ++i) net().sendAction("ActionID=" + std::to_string(100 + i));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requests().size(), 7u);
    EXPECT_EQ(net().idleTransferCount(), 6u);

    // The next requests reuse the idle transfers first.
    for (int i = 0; i < 7; ++i) net().sendAction("ActionID=" + std::to_string(200 + i));
    // Six of the seven sends take an idle transfer and the seventh makes a new one, so the pool is
    // already empty before any pump.
    EXPECT_EQ(net().idleTransferCount(), 0u);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requests().size(), 14u);
    EXPECT_EQ(net().idleTransferCount(), 6u);
}

TEST_F(NetServiceTest, RepliesOfTheOldSessionAreDroppedAfterAReset) {
    Recorder recorder;
    recorder.IntoDealNetCommand();

    // In flight at the reset.
    for (int id = 21; id <= 24; ++id) server.script(id, {200, wire::replyBody(static_cast<int16_t>(id))});
    // The hold keeps 21 in flight until after the reset, so its reply comes back to a session that
    // has ended.
    server.setFault(21, {200, devserver::FaultMode::None});
    net().sendAction("ActionID=21");
    net().handleLoop(0);
    net().resetSession();
    net().sendAction("ActionID=22");
    ASSERT_TRUE(settle());
    net().handleLoop(0);
    EXPECT_EQ(cmds(recorder.got), std::vector<int>{22});
    // Both requests reached the server. A reset drops the old reply but does not call back a
    // request already sent.
    EXPECT_EQ(server.requests().size(), 2u);

    // Finished and queued, not yet dispatched. Without idle transfers to
    // reuse (those run at once and may be booked by the first pump), both
    // start at that pump.
    recorder.got.clear();
    net().clearAllOperation();
    net().sendAction("ActionID=23");
    net().sendAction("ActionID=24");
    net().handleLoop(0);
    ASSERT_TRUE(waitUntil([&] { return NetServiceTestAccess::finishedTransfers(net()) == 2; }));
    // This pump books both replies but dispatches only one, which leaves the other in the queue
    // for the reset to drop.
    net().handleLoop(0);
    ASSERT_EQ(recorder.got.size(), 1u);
    net().resetSession();
    net().handleLoop(0);
    EXPECT_EQ(recorder.got.size(), 1u);

    // Failures too. On a fresh transfer as well: a reused one is refused at
    // once and its failure may be booked by the pump before the reset.
    recorder.got.clear();
    net().clearAllOperation();
    RefusedPort refused;
    net().setServerURL("http://127.0.0.1:" + std::to_string(refused.port()) + "/game/?");
    net().sendAction("ActionID=25");
    net().handleLoop(0);
    net().resetSession();
    // A refused connection is tried several times, so the test waits until the transfer has ended.
    // Only then does an empty list show that the failure was dropped and not merely late.
    ASSERT_TRUE(settle());
    net().handleLoop(0);
    EXPECT_TRUE(recorder.got.empty());
}

TEST_F(NetServiceTest, ALongRequestIsSentWholeWithAWarning) {
    testing_support::LogCapture log;
    // The text has 22 + 3000 = 3022 bytes, well past the 2047 at which the warning starts. Its
    // items are already in sorted order, so the server must see it unchanged.
    std::string text = "ActionID=2010&Content=" + std::string(3000, 'q');
    net().sendAction(text);
    ASSERT_TRUE(settle());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "/game/?" + text);
    size_t warnings = 0;
    for (const std::string& line : log.lines()) {
        if (line.find("longer than 2047 bytes") == std::string::npos) continue;
        ++warnings;
        EXPECT_EQ(line.find("qqqq"), std::string::npos);  // the warning does not repeat the request
    }
    EXPECT_EQ(warnings, 1u);
}

TEST_F(NetServiceTest, NoSecretOfTheRequestReachesTheLogOrStandardError) {
    testing_support::LogCapture log;
    net().setSessionString("Sid");
    // The session id and both values below are unusual strings, so finding one in the log can only
    // mean that it leaked from this request.
    net().setSessionID("S3cr3tSid");
    ::testing::internal::CaptureStderr();
    net().sendSidAction("ActionID=20004&Password=pw%2b123&RefreshToken=t0ken");
    ASSERT_TRUE(settle());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(server.requests().size(), 1u);
    // Without this check, a log that recorded nothing at all would pass the search for secrets.
    EXPECT_FALSE(log.all().empty());
    for (const char* secret : {"S3cr3tSid", "pw%2b123", "t0ken"}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
        EXPECT_EQ(err.find(secret), std::string::npos) << secret;
    }
    EXPECT_EQ(err, "");  // libcurl says nothing of its own
}

TEST_F(NetServiceTest, OnlyHttpUrlsAreFetchedAndRedirectsAreNotFollowed) {
    Recorder recorder;
    recorder.IntoDealNetCommand();
    // A libcurl built with these protocols would accept all three schemes, so the refusal has to
    // come from what the service allows. Each one must end as an ordinary failure message, so that
    // the caller still gets an answer.
    const std::string others[] = {"file:///etc/hostname?", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/?",
                                  "dict://127.0.0.1:" + std::to_string(server.port()) + "/?"};
    for (const std::string& base : others) {
        SCOPED_TRACE(base);
        recorder.got.clear();
        net().setServerURL(base);
        net().sendAction("ActionID=1");
        ASSERT_TRUE(pumpUntil([&] { return !recorder.got.empty(); }));
        EXPECT_EQ(recorder.got[0], (Received{false, 1, 1, 4, -1, le32(CURLE_UNSUPPORTED_PROTOCOL)}));
    }
    EXPECT_TRUE(server.requests().empty());

    // A redirecting peer: a failed transfer, and the target is never asked.
    ServedOnLoopback redirecting([&](httplib::Server& http) {
        http.Get("/game/", [&](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            // The target is the fixture's own server, so a redirect that was followed would appear
            // in its request log, which must still be empty at the end.
            res.set_header("Location", url("game") + "ActionID=9");
            // The body is a well-framed reply, which shows that the status alone makes the
            // transfer fail and that the body is not delivered as data.
            res.set_content(wire::replyBody(302), "application/octet-stream");
        });
    });
    ASSERT_GT(redirecting.port(), 0);
    recorder.got.clear();
    net().setServerURL("http://127.0.0.1:" + std::to_string(redirecting.port()) + "/game/?");
    net().sendAction("ActionID=9");
    ASSERT_TRUE(pumpUntil([&] { return !recorder.got.empty(); }));
    EXPECT_EQ(recorder.got[0], (Received{false, 1, 1, 4, -1, le32(CURLE_HTTP_RETURNED_ERROR)}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetServiceTest, ATransferWithoutHandleOrThreadFails) {
    struct Case {
        const char* name;
        int handles;
        int threads;
    };
    // The numbers say how many handle and thread setups are to fail. With one of either, the
    // request still ends in a failure message and never reaches the server.
    const Case cases[] = {{"no curl handle", 1, 0}, {"no thread", 0, 1}};
    Recorder recorder;
    recorder.IntoDealNetCommand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.got.clear();
        NetworkOperation::failSetupForTesting(c.handles, c.threads);
        net().sendAction("ActionID=3001");
        ASSERT_TRUE(pumpUntil([&] { return !recorder.got.empty(); }));
        EXPECT_EQ(recorder.got[0], (Received{false, 1, 1, 4, -1, le32(CURLE_FAILED_INIT)}));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetServiceTest, AResponseBodyLongerThanTheLimitFailsItsTransfer) {
    EXPECT_EQ(net().maxResponseBytes(), 16u * 1024 * 1024);  // the packaged setting

    // The same bodies with and without an announced length.
    ServedOnLoopback chunked([](httplib::Server& http) {
        // The wanted length travels in the request's Size item, because one route serves all the
        // chunked cases.
        http.Get("/game/", [](const httplib::Request& req, httplib::Response& res) {
            const size_t size = std::stoul(req.get_param_value("Size"));
            res.set_chunked_content_provider("application/octet-stream", [size](size_t, httplib::DataSink& sink) {
                // The header takes four bytes, so size - 4 filler bytes make the body exactly size
                // long: 1001 gives 4 + 997. Sent in chunks, the length is not announced, and the
                // client can notice the excess only while the bytes arrive.
                std::string body = wire::replyBody(3001, std::string(size - 4, 'b'));
                for (size_t at = 0; at < body.size(); at += 65536)
                    sink.write(body.data() + at, std::min<size_t>(65536, body.size() - at));
                sink.done();
                return true;
            });
        });
    });
    ASSERT_GT(chunked.port(), 0);

    struct Case {
        const char* name;
        size_t limit;
        size_t size;
        bool announced;
        bool taken;
    };
    // The pairs at 1000 and 1001 bytes pin the limit itself: a body exactly as long as the limit
    // is taken, and one byte more fails.
    const Case cases[] = {
        {"at the limit", 1000, 1000, true, true},
        {"one byte over", 1000, 1001, true, false},
        {"at the limit, chunked", 1000, 1000, false, true},
        {"one byte over, chunked", 1000, 1001, false, false},
        {"over the packaged limit, chunked", 16u * 1024 * 1024, 16u * 1024 * 1024 + 1, false, false},
    };
    Recorder recorder;
    recorder.IntoDealNetCommand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.got.clear();
        server.clear();
        // The development server ignores Size, so its script gets a body of the same length as the
        // chunked server would send.
        server.script(3001, {200, wire::replyBody(3001, std::string(c.size - 4, 'b'))});
        net().setMaxResponseBytes(c.limit);
        net().setServerURL(c.announced ? url("game") : "http://127.0.0.1:" + std::to_string(chunked.port()) + "/game/?");
        testing_support::LogCapture log;
        net().sendAction("ActionID=3001&Size=" + std::to_string(c.size));
        ASSERT_TRUE(pumpUntil([&] { return !recorder.got.empty(); }));
        const Received& got = recorder.got[0];
        // A short summary for failure output, since printing the message itself could mean 16 MB
        // of filler.
        const std::string seen = "cmd " + std::to_string(got.cmd) + " kind " + std::to_string(got.kind) + ", " +
                                 std::to_string(got.body.size()) + " bytes";
        if (c.taken) {
            EXPECT_EQ(got.cmd, 3001) << seen;
            EXPECT_EQ(got.body.size(), c.size - 4) << seen;
        } else {
            ASSERT_EQ(got.kind, 4) << seen;
            EXPECT_EQ(got.body, le32(CURLE_FILESIZE_EXCEEDED));
            EXPECT_TRUE(log.contains("HTTP response longer than " + std::to_string(c.limit) + " bytes")) << log.all();
            EXPECT_EQ(countLines(log, "HTTP try"), 0u);  // not tried again
        }
    }
}

TEST_F(NetServiceTest, TheResponseLimitComesFromTheDeploymentSettings) {
    struct Case {
        const char* value;  // null: no such setting
        size_t limit;
    };
    const size_t builtIn = NetworkOperation::kMaxResponseBytes;
    // Zero, a negative number, a number with letters behind it and one too large for the type all
    // fall back to the built-in limit. A bad setting neither removes the limit nor stops the file
    // from loading.
    const Case cases[] = {{"1000", 1000}, {nullptr, builtIn}, {"0", builtIn},
                          {"-5", builtIn}, {"12abc", builtIn}, {"99999999999999999999999", builtIn}};
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "none");
        std::string plist = "<plist version=\"1.0\"><dict>";
        if (c.value) plist += std::string("<key>MaxResponseBytes</key><string>") + c.value + "</string>";
        EXPECT_TRUE(DeploymentSettings::shared().load(dir.write("Settings.plist", plist + "</dict></plist>")));
        // The setting is read when the service is created, so the old instance has to go before
        // net() can show the new value.
        NetService::purgeInstance();
        EXPECT_EQ(net().maxResponseBytes(), c.limit);
    }
    // The settings object is shared by the whole test program, so the packaged file is loaded
    // again to keep the last case's value out of later tests.
    EXPECT_TRUE(DeploymentSettings::shared().load(TEST_SOURCE_DIR "/resources/Settings.plist"));
}

// The server holds its answer far longer than the bound: stop and the
// service's teardown must not wait for it.
TEST_F(NetServiceTest, StopAndTeardownAbortTheTransfersInFlight) {
    using Clock = std::chrono::steady_clock;
    // The bound lies well below both the server's hold of 30 s and the total time-out of 120 s. A
    // stop that waited for either would exceed it.
    const auto bound = std::chrono::seconds(10);
    server.setFault(3001, {30000, devserver::FaultMode::None});
    net().setTimeouts(2000, 120000);

    NetworkOperation op(url("game") + "ActionID=3001");
    op.start();
    // The request must have arrived first, so that stop meets a transfer waiting for its answer
    // and not one still connecting.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    auto began = Clock::now();
    op.stop();
    EXPECT_LT(Clock::now() - began, bound);
    EXPECT_EQ(op.getStatus(), NetworkOperation::kStopped);

    for (int i = 0; i < 3; ++i) net().sendAction("ActionID=3001&N=" + std::to_string(i));
    // Four requests in all: one from the transfer stopped above and three from this loop. Waiting
    // for them puts all three in flight when the service is torn down.
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 4; }));
    began = Clock::now();
    NetService::purgeInstance();
    EXPECT_LT(Clock::now() - began, bound);
}

// An answer that does not come fails at the stall limit, long before the
// total time-out (bounded here in real time with a margin over it).
TEST_F(NetServiceTest, ATransferWithNoByteForTheStallTimeFails) {
    using Clock = std::chrono::steady_clock;
    server.setFault(3001, {30000, devserver::FaultMode::None});
    net().setTimeouts(2000, 120000);

    NetworkOperation op(url("game") + "ActionID=3001");
    op.start();
    // The deadline follows the stall constant, so changing that constant moves the test along with
    // it. The loop leaves early once the status is failed, and the deadline only keeps a broken
    // limit from hanging the test.
    const auto bound = Clock::now() + std::chrono::seconds(NetworkOperation::kStallSeconds + 8);
    while (op.getStatus() != NetworkOperation::kFailed && Clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(op.getStatus(), NetworkOperation::kFailed);
    // A stall reports the same code as an ordinary time-out, so the code alone does not tell them
    // apart.
    EXPECT_EQ(op.getResult(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(server.requests().size(), 1u) << "a request that went out is not sent again";
    op.stop();
}

// Delegates, with messages queued directly.
class DelegateTest : public ::testing::Test {
protected:
    // Registrations and queued messages live in the service, so purging it keeps one test's
    // leftovers from the next.
    void TearDown() override { NetService::purgeInstance(); }
    NetService& net() { return *NetService::Instance(); }
    // Queues a message without content: the length is 0 and the byte only gives the call a valid
    // pointer.
    void push(int cmd) {
        char byte = 0;
        net().pushCmd(&byte, 0, cmd, 1, -1, 1);
    }
};

TEST_F(DelegateTest, ChangesDuringADispatchTakeEffectAtTheNextPump) {
    Receiver<1> first;
    Receiver<2> second;
    Receiver<3> third;
    Receiver<4> fourth;
    first.IntoDealNetCommand();
    second.IntoDealNetCommand();
    fourth.IntoDealNetCommand();
    // Nothing is queued, so this pump only takes in the three registrations. They are then in
    // force before the first message is dispatched.
    net().handleLoop(0);
    first.onMessage = [&](ByteArray* msg) {
        // Message 101 must not repeat the changes, so that the second pump shows only the effect
        // of the first.
        if (msg->cmd != 100) return;
        second.LeaveNetCommand();
        third.IntoDealNetCommand();
    };
    // A receiver may leave from inside its own handler. It still gets the message being handled,
    // 100, but not 101.
    fourth.onMessage = [&](ByteArray*) { fourth.LeaveNetCommand(); };
    push(100);
    push(101);

    net().handleLoop(0);
    EXPECT_EQ(cmds(first.got), std::vector<int>{100});
    EXPECT_TRUE(second.got.empty());  // left during the dispatch: skipped at once
    EXPECT_TRUE(third.got.empty());   // joined during the dispatch: from the next message
    EXPECT_EQ(cmds(fourth.got), std::vector<int>{100});

    net().handleLoop(0);
    EXPECT_EQ(cmds(first.got), (std::vector<int>{100, 101}));
    EXPECT_TRUE(second.got.empty());
    EXPECT_EQ(cmds(third.got), std::vector<int>{101});
    EXPECT_EQ(cmds(fourth.got), std::vector<int>{100});
}

TEST_F(DelegateTest, OneRegistrationPerClassAndFrame) {
    Receiver<1> older, newer;
    Receiver<2> other;
    older.IntoDealNetCommand();
    newer.IntoDealNetCommand();
    other.IntoDealNetCommand();
    // Both have the same class and registered in the same frame, so the newer one replaces the
    // older at once, before any pump. The receiver of another class is not affected.
    EXPECT_FALSE(older.isActive());
    push(1);
    net().handleLoop(0);
    EXPECT_TRUE(older.got.empty());
    EXPECT_EQ(newer.got.size(), 1u);
    EXPECT_EQ(other.got.size(), 1u);

    // Registered in different frames, both stay.
    older.IntoDealNetCommand();
    // This pump has no message to hand out and only brings the new registration into force.
    // Message 2 then goes to both objects of the class.
    net().handleLoop(0);
    push(2);
    net().handleLoop(0);
    EXPECT_EQ(cmds(older.got), std::vector<int>{2});
    EXPECT_EQ(cmds(newer.got), (std::vector<int>{1, 2}));
}

TEST_F(DelegateTest, ADestroyedDelegateRemovesItself) {
    Receiver<1> witness;
    witness.IntoDealNetCommand();
    // Held by pointer so that the test can choose when each one dies: after its registration was
    // taken in, before that, and in the middle of a dispatch.
    auto registered = std::make_unique<Receiver<2>>();
    auto pending = std::make_unique<Receiver<3>>();
    auto later = std::make_unique<Receiver<4>>();
    registered->IntoDealNetCommand();
    later->IntoDealNetCommand();
    net().handleLoop(0);
    pending->IntoDealNetCommand();
    registered.reset();
    pending.reset();
    // A handler destroys a delegate that comes after it in the same dispatch.
    witness.onMessage = [&](ByteArray*) { later.reset(); };
    push(5);
    net().handleLoop(0);
    // The second message shows that no trace of the three destroyed receivers is left in the list:
    // a stale entry would be called here.
    push(6);
    net().handleLoop(0);
    EXPECT_EQ(cmds(witness.got), (std::vector<int>{5, 6}));
}

}  // namespace
