/*
 * Runs NetService's persistent connections against a real listener on the loopback address. A test
 * opens a connection under a tag, sends through it, and pumps the service until the recorder holds
 * the expected number of messages. The peer plays the server: it accepts, reads the game's frames
 * and writes its own, whose header has an extra part flag. Purging the service after each test
 * keeps connections from carrying over to the next.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "TransportTestSupport.h"
#include "net/ConnThread.h"
#include "support/WireWriter.h"

using transport_test::le32;
using transport_test::pumpUntil;
using transport_test::Received;
using transport_test::Recorder;
using transport_test::RefusedPort;

namespace {

// The far end of a persistent connection, on 127.0.0.1: reads the frames the
// game sends and writes the frames it receives.
class LoopbackPeer {
public:
    LoopbackPeer() { port_ = transport_test::bindLoopback(listener_, 4); }
    ~LoopbackPeer() {
        closeClient();
        if (listener_ >= 0) ::close(listener_);
    }
    int port() const { return port_; }

    // Call it after newSocket: the accept itself has no time limit, as the one set below covers
    // only reads from the accepted socket.
    bool accept() {
        client_ = ::accept(listener_, nullptr, nullptr);
        if (client_ < 0) return false;
        timeval tv{10, 0};  // a broken test fails instead of hanging
        ::setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return true;
    }
    // One frame as the game sends it: uint16 id, uint16 length, body.
    bool readFrame(int& id, std::string& body) {
        unsigned char h[4];
        if (!readAll(reinterpret_cast<char*>(h), 4)) return false;
        // Both header fields have the low byte first: id 501 arrives as F5 01.
        id = h[0] | (h[1] << 8);
        body.assign(static_cast<size_t>(h[2] | (h[3] << 8)), '\0');
        return readAll(body.data(), body.size());
    }
    bool write(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the whole test program. A partial write counts as failure.
        return ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    void closeClient() {
        if (client_ >= 0) ::close(client_);
        // Reset so that the destructor doesn't close the same descriptor again after a test has
        // closed it.
        client_ = -1;
    }

private:
    bool readAll(char* out, size_t n) {
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::recv(client_, out + got, n - got, 0);
            // TCP may deliver a frame in pieces, hence the loop. 0 means the other side closed, a
            // negative value an error or the time limit. For an empty body the loop isn't entered
            // and the read succeeds.
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }

    int listener_ = -1;
    int client_ = -1;
    int port_ = -1;
};

// A frame as the game receives it: int16 id, uint16 length, part flag, body.
std::string frame(int16_t id, uint8_t part, const std::string& body) {
    wire::WireWriter w;
    // The length leaves out the part flag: "hel" has length 3 in a frame of 8 bytes. Part 1 means
    // more follows, 0 ends the message and 2 marks an error text.
    w.i16(id).u16(static_cast<uint16_t>(body.size())).u8(part).raw(body);
    return w.bytes();
}

// Body of the event that reports a connection attempt: result 0 when connected, -1 when refused,
// then host and port.
std::string connectionEvent(int32_t result, int port) {
    wire::WireWriter w;
    w.i32(result).str("127.0.0.1").i32(port);
    return w.bytes();
}

class ConnThreadTest : public ::testing::Test {
protected:
    void SetUp() override { recorder.IntoDealNetCommand(); }
    void TearDown() override { NetService::purgeInstance(); }
    NetService& net() { return *NetService::Instance(); }
    bool waitForMessages(size_t n) {
        return pumpUntil([&] { return recorder.got.size() >= n; });
    }
    void send(int tag, int cmd, const std::string& body) {
        ByteArray msg(64);
        msg.tag = tag;
        msg.cmd = cmd;
        msg.copy(body.data(), static_cast<int>(body.size()));
        net().sendCmd(&msg);
    }

    Recorder recorder;
};

TEST_F(ConnThreadTest, FramedMessagesBothWaysUntilThePeerCloses) {
    LoopbackPeer peer;
    ASSERT_GT(peer.port(), 0);
    net().newSocket("127.0.0.1", peer.port(), 7, 2.0f, 0.05f, 0.05f);
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(waitForMessages(1));
    // The fourth value tells the connection events apart: 2 for connected, 3 for a failed attempt,
    // 4 for a lost connection or an unsent message.
    EXPECT_EQ(recorder.got[0], (Received{false, 2, 2, 2, 7, connectionEvent(0, peer.port())}));

    send(7, 501, "hello");
    int id = 0;
    std::string body;
    ASSERT_TRUE(peer.readFrame(id, body));
    EXPECT_EQ(id, 501);
    EXPECT_EQ(body, "hello");

    // Two parts, a frame with id 0 (skipped), an error message, an empty message.
    ASSERT_TRUE(peer.write(frame(501, 1, "hel") + frame(501, 0, "lo") + frame(0, 0, "zz") + frame(502, 2, "oops") +
                           frame(503, 0, "")));
    // The five frames make three messages, since "hel" and "lo" are joined and id 0 is dropped;
    // the connect event makes four.
    ASSERT_TRUE(waitForMessages(4));
    EXPECT_EQ(std::vector<Received>(recorder.got.begin() + 1, recorder.got.end()),
              (std::vector<Received>{{true, 2, 501, 1, 7, "hello"}, {false, 2, 502, 0, 7, "oops"}, {true, 2, 503, 1, 7, ""}}));

    peer.closeClient();
    ASSERT_TRUE(waitForMessages(5));
    EXPECT_EQ(recorder.got[4], (Received{false, 2, 2, 4, 7, le32(CURLE_RECV_ERROR)}));
    EXPECT_EQ(net().getSocketByTag(7), nullptr);  // removed by the dispatch
    // Another round, which would bring out a second report of the same loss.
    net().handleLoop(0);
    EXPECT_EQ(recorder.got.size(), 5u);  // reported once
}

TEST_F(ConnThreadTest, SendsFromTwoThreadsKeepTheirFramesWhole) {
    LoopbackPeer peer;
    net().newSocket("127.0.0.1", peer.port(), 3, 2.0f, 0.05f, 0.05f);
    ASSERT_TRUE(peer.accept());
    ConnThread* connection = net().getSocketByTag(3);
    ASSERT_NE(connection, nullptr);
    const int perThread = 20;
    // 40000 fits the unsigned 16-bit length but not a signed one. All 40 frames come to about 1.6
    // MB, so the reader has to drain the socket while the senders run.
    const std::string bodies[2] = {std::string(40000, 'a'), std::string(40000, 'b')};
    std::atomic<int> received{0};
    // A plain bool is enough: only the reader writes it, and it is read after the join.
    bool whole = true;
    std::thread reader([&] {
        for (int i = 0; i < 2 * perThread; ++i) {
            int id = 0;
            std::string body;
            // The comparison with both bodies comes first, so body[0] exists when the id is
            // checked. Id 600 belongs to 'a' and 601 to 'b'; mixed frames would break the match.
            if (!peer.readFrame(id, body) || (body != bodies[0] && body != bodies[1]) || id != 600 + (body[0] - 'a')) {
                whole = false;
                return;
            }
            ++received;
        }
    });
    std::thread senders[2];
    for (int t = 0; t < 2; ++t)
        senders[t] = std::thread([&, t] {
            for (int i = 0; i < perThread; ++i)
                connection->addToSendBuffer(bodies[t].data(), static_cast<int>(bodies[t].size()), 600 + t);
        });
    for (auto& s : senders) s.join();
    reader.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(received.load(), 2 * perThread);
}

TEST_F(ConnThreadTest, FailuresToConnectAndToSend) {
    RefusedPort refused;
    net().newSocket("127.0.0.1", refused.port(), 8, 2.0f, 0.05f, 0.05f);
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(recorder.got[0], (Received{false, 2, 2, 3, 8, connectionEvent(-1, refused.port())}));
    EXPECT_EQ(net().getSocketByTag(8), nullptr);

    send(9, 501, "lost");  // no connection with tag 9
    ASSERT_TRUE(waitForMessages(2));
    // The code is -1 and not a curl error, as there was no connection to try; the event still
    // carries the tag that was asked for.
    EXPECT_EQ(recorder.got[1], (Received{false, 2, 2, 4, 9, le32(-1)}));
}

}  // namespace
