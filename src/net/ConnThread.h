#pragma once
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class NetService;

// One persistent TCP connection exchanging framed messages:
//   received: int16 action id, uint16 body length, uint8 part flag, body
//   sent:     uint16 action id, uint16 body length, body
// Received messages and connection errors are queued on the network service
// as messages of type 2 carrying the connection's tag.
class ConnThread {
public:
    static const size_t kReceiveBufferSize = 16384;

    ConnThread(NetService& service, const std::string& host, int port, int tag, float connectTimeOut,
               float receiveWait, float sendWait);
    virtual ~ConnThread();
    ConnThread(const ConnThread&) = delete;
    ConnThread& operator=(const ConnThread&) = delete;

    // Connect-only transfer to the host and port; 0 when connected, -1 otherwise.
    int connectServer();
    bool startThread();
    // Shuts the socket down, joins the receive thread, releases the handle.
    void stopThread();
    // Frames and sends one message on the caller's thread.
    void addToSendBuffer(const char* data, int length, int actionId);

    bool isConnected() const { return connected_.load(); }
    int getTag() const { return tag_; }
    const std::string& getHost() const { return host_; }
    int getPort() const { return port_; }
    int getLastResult() const { return lastResult_.load(); }

private:
    enum class Wait { Ready, TimedOut, Failed };
    enum class Read { Done, TimedOut, Failed, Stopped };

    void receiveLoop();
    Wait waitFor(bool readable, double seconds);
    // Reads exactly n bytes; `patience` empty waits are allowed before the
    // first byte and then `patienceAfter` in a row.
    Read readFully(char* out, size_t n, int patience, int patienceAfter);
    void reportError(int code);

    NetService& service_;
    std::string receiveBuffer_;
    CURL* curl_ = nullptr;
    std::atomic<int> lastResult_{CURLE_OK};
    int tag_;
    std::atomic<bool> running_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> errorReported_{false};
    std::string host_;
    int port_;
    float connectTimeOut_;
    float receiveWait_;
    float sendWait_;
    curl_socket_t socket_ = CURL_SOCKET_BAD;
    std::string sendBuffer_;  // guarded by sendMutex_, reused by later sends
    std::mutex sendMutex_;
    std::thread thread_;
};
