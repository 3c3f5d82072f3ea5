/*
 * Runs one TCP connection that libcurl opens and plain socket calls then use. connectServer must
 * succeed before startThread, whose thread reads frames, joins multi-part bodies and queues them
 * on the service. Sending happens on the caller's thread under sendMutex_. Either side can hit a
 * socket error, and errorReported_ lets one report through per connection. stopThread ends the
 * receive thread before it releases the handle, after which connectServer can start anew.
 */
#include "net/ConnThread.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <system_error>

#include "engine/base/Log.h"
#include "net/NetService.h"

ConnThread::ConnThread(NetService& service, const std::string& host, int port, int tag, float connectTimeOut,
                       float receiveWait, float sendWait)
    : service_(service),
      tag_(tag),
      host_(host),
      port_(port),
      connectTimeOut_(connectTimeOut),
      receiveWait_(receiveWait),
      sendWait_(sendWait) {
    receiveBuffer_.reserve(kReceiveBufferSize);
}

ConnThread::~ConnThread() { stopThread(); }

int ConnThread::connectServer() {
    if (connected_.load()) return 0;
    if (!curl_) curl_ = curl_easy_init();
    if (!curl_) {
        lastResult_.store(CURLE_FAILED_INIT);
        return -1;
    }
    std::string url = "http://" + host_ + ":" + std::to_string(port_) + "/";
    long timeoutMs = connectTimeOut_ > 0 ? static_cast<long>(connectTimeOut_ * 1000.0f) : 0L;
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    // libcurl stops once the connection stands and sends no HTTP request, so the scheme in the URL
    // only serves to name host and port.
    curl_easy_setopt(curl_, CURLOPT_CONNECT_ONLY, 1L);
    // libcurl takes 0 as its own default timeout, so a zero or negative setting is passed as 1 ms.
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
    // Keeps libcurl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 0L);
    CURLcode rc = curl_easy_perform(curl_);
    curl_socket_t sock = CURL_SOCKET_BAD;
    if (rc == CURLE_OK) rc = curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &sock);
    lastResult_.store(rc);
    if (rc != CURLE_OK || sock == CURL_SOCKET_BAD) {
        engine::logInfo("connection to %s:%d failed: curl %d", host_.c_str(), port_, static_cast<int>(rc));
        // A failed handle is discarded, so the next attempt starts with a new one.
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
        return -1;
    }
    // connected_ is set last, so whoever sees it true also finds the socket and a cleared error
    // flag.
    socket_ = sock;
    errorReported_.store(false);
    connected_.store(true);
    return 0;
}

bool ConnThread::startThread() {
    // A second call while running answers true without starting another thread; without a
    // connection the answer is false.
    if (running_.load() || !connected_.load()) return running_.load();
    // Must be set before the thread exists, since receiveLoop tests it at once and would leave.
    running_.store(true);
    try {
        thread_ = std::thread(&ConnThread::receiveLoop, this);
    } catch (const std::system_error& e) {
        engine::logError("connection thread not created: %s", e.what());
        running_.store(false);
        return false;
    }
    return true;
}

void ConnThread::stopThread() {
    // Cleared before the shutdown, so that the woken thread sees a requested stop and not a lost
    // connection. The join means this must not be called on the receive thread itself.
    running_.store(false);
    // Wakes the receive thread out of its wait.
    if (socket_ != CURL_SOCKET_BAD) ::shutdown(socket_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    // Waits for a send in progress to finish before the socket is closed under it.
    std::lock_guard<std::mutex> lock(sendMutex_);
    if (curl_) curl_easy_cleanup(curl_);  // closes the socket
    curl_ = nullptr;
    socket_ = CURL_SOCKET_BAD;
    connected_.store(false);
    errorReported_.store(false);
    receiveBuffer_.clear();
}

ConnThread::Wait ConnThread::waitFor(bool readable, double seconds) {
    double ms = seconds * 1000.0;
    // Clamped because converting a double beyond the int range is undefined; 0.5 seconds becomes
    // 500.
    int timeout = ms <= 0 ? 0 : ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
    pollfd p{};
    p.fd = socket_;
    p.events = readable ? POLLIN : POLLOUT;
    for (;;) {
        int n = ::poll(&p, 1, timeout);
        if (n > 0) return Wait::Ready;  // errors and hang-ups show in the next recv/send
        if (n == 0) return Wait::TimedOut;
        // A wait broken by a signal starts over with the full timeout.
        if (errno != EINTR) return Wait::Failed;
    }
}

ConnThread::Read ConnThread::readFully(char* out, size_t n, int patience, int patienceAfter) {
    size_t got = 0;
    int empty = 0;
    while (got < n) {
        if (!running_.load()) return Read::Stopped;
        // The setting is scaled by 100: a receiveWait_ of 0.1 waits up to 10 seconds per round.
        Wait w = waitFor(true, receiveWait_ * 100.0);
        if (!running_.load()) return Read::Stopped;
        if (w == Wait::Failed) return Read::Failed;
        if (w == Wait::TimedOut) {
            // Counts empty waits in a row, as each received byte resets the count. With patience 1
            // and patienceAfter 6, the first empty wait ends a read that has nothing yet, while a
            // started one ends at the sixth.
            if (++empty >= (got == 0 ? patience : patienceAfter)) return Read::TimedOut;
            continue;
        }
        ssize_t r = ::recv(socket_, out + got, n - got, 0);
        if (r > 0) {
            got += static_cast<size_t>(r);
            empty = 0;
        } else if (r == 0) {
            return Read::Failed;  // the peer closed the connection
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return Read::Failed;
        }
    }
    return Read::Done;
}

void ConnThread::receiveLoop() {
    while (running_.load() && connected_.load()) {
        unsigned char header[5];
        Read r = readFully(reinterpret_cast<char*>(header), sizeof header, 1, 1);
        if (r == Read::Stopped || r == Read::TimedOut) return;
        if (r == Read::Failed) {
            reportError(CURLE_RECV_ERROR);
            return;
        }
        // Both fields are sent low byte first. The id is signed, so FF FF reads as -1, while the
        // length covers 0 to 65,535.
        int16_t id = static_cast<int16_t>(header[0] | (header[1] << 8));
        size_t length = static_cast<size_t>(header[2] | (header[3] << 8));
        unsigned char part = header[4];

        // Earlier parts of the same message may already be in the buffer; this body goes behind
        // them.
        size_t before = receiveBuffer_.size();
        if (length > 0) {
            receiveBuffer_.resize(before + length);
            r = readFully(&receiveBuffer_[before], length, 1, 6);
            if (r == Read::Stopped) return;
            if (r != Read::Done) {
                reportError(r == Read::TimedOut ? CURLE_OPERATION_TIMEDOUT : CURLE_RECV_ERROR);
                return;
            }
        }
        if (id == 0) {
            // Skipped with its body, so that the next frame starts in step.
            receiveBuffer_.resize(before);
            continue;
        }
        // A flag other than 0 or 2 keeps the body for the next frame. 100 bytes with flag 1 and
        // then 50 with flag 2 are queued as one message of 150 bytes under the last frame's id. A
        // frame without a body also completes the message.
        if (length > 0 && part != 0 && part != 2) continue;  // more parts follow
        int kind = length > 0 && part == 2 ? 0 : 1;
        service_.pushCmd(receiveBuffer_.data(), static_cast<int>(receiveBuffer_.size()), id, 2, tag_, kind);
        receiveBuffer_.clear();
    }
}

void ConnThread::addToSendBuffer(const char* data, int length, int actionId) {
    if (!running_.load() || !connected_.load()) return;
    // The length field has 16 bits, so a longer body cannot be described.
    if (length < 0 || length > 0xFFFF || (!data && length > 0)) {
        engine::logWarn("connection %d: message of %d bytes cannot be framed", tag_, length);
        return;
    }
    // Held for the whole send, so that frames from different threads cannot interleave on the
    // socket.
    std::lock_guard<std::mutex> lock(sendMutex_);
    // Checked again because stopThread may have released the socket while this call waited for the
    // lock.
    if (socket_ == CURL_SOCKET_BAD) return;
    uint16_t id = static_cast<uint16_t>(actionId);
    uint16_t n = static_cast<uint16_t>(length);
    sendBuffer_.clear();
    // Low byte first: id 258 with 3 bytes of body starts with 02 01 03 00.
    sendBuffer_.push_back(static_cast<char>(id & 0xFF));
    sendBuffer_.push_back(static_cast<char>(id >> 8));
    sendBuffer_.push_back(static_cast<char>(n & 0xFF));
    sendBuffer_.push_back(static_cast<char>(n >> 8));
    if (length > 0) sendBuffer_.append(data, static_cast<size_t>(length));

    size_t sent = 0;
    int empty = 0;
    while (sent < sendBuffer_.size()) {
        Wait w = waitFor(false, sendWait_ * 30.0);
        if (w == Wait::Failed) {
            reportError(CURLE_SEND_ERROR);
            return;
        }
        if (w == Wait::TimedOut) {
            // One empty wait ends a send that has not begun; after the first byte it takes six in
            // a row.
            if (++empty >= (sent == 0 ? 1 : 6)) return;  // given up silently
            continue;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error code instead of a
        // SIGPIPE that could end the process.
        ssize_t r = ::send(socket_, sendBuffer_.data() + sent, sendBuffer_.size() - sent, MSG_NOSIGNAL);
        if (r > 0) {
            sent += static_cast<size_t>(r);
            empty = 0;
        } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        } else {
            reportError(CURLE_SEND_ERROR);
            return;
        }
    }
}

void ConnThread::reportError(int code) {
    // The atomic exchange lets only the first caller through when sender and receiver fail
    // together. The flag is cleared by connectServer and stopThread.
    if (errorReported_.exchange(true)) return;
    lastResult_.store(code);
    // Low byte first, the order ByteArray::read_int expects: CURLE_RECV_ERROR, 56, becomes 38 00
    // 00 00.
    unsigned char body[4] = {static_cast<unsigned char>(code & 0xFF), static_cast<unsigned char>((code >> 8) & 0xFF),
                             static_cast<unsigned char>((code >> 16) & 0xFF),
                             static_cast<unsigned char>((code >> 24) & 0xFF)};
    service_.pushCmd(reinterpret_cast<const char*>(body), 4, 2, 2, tag_, 4);
}
