#pragma once
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/StallWatch.h"

// One HTTP GET on its own worker thread. A finished transfer keeps its thread
// and its curl handle, waiting for the next URL (reconnect).
class NetworkOperation {
public:
    enum Status { kNew = 0, kPending = 1, kDone = 2, kStopped = 3, kFailed = 4 };

    static const long kConnectTimeoutMs = 5000;
    static const long kTotalTimeoutMs = 60000;
    // A transfer with no byte for this long fails (CURLE_OPERATION_TIMEDOUT)
    // whatever its total time-out.
    static constexpr long kStallSeconds = 10;
    static const int kMaxTries = 3;
    // Longer response bodies fail the transfer (CURLE_FILESIZE_EXCEEDED).
    static const size_t kMaxResponseBytes = 16 * 1024 * 1024;

    explicit NetworkOperation(const std::string& url);
    virtual ~NetworkOperation();

    void init();
    // Starts the worker. Without a curl handle or a thread the transfer fails
    // at once (status 4, result CURLE_FAILED_INIT).
    void start();
    // Gives an idle (done) transfer a new URL; its thread picks it up.
    void reconnect(const char* url);
    // Published by the worker with release; read with acquire, so that the
    // response and the result are complete once the status says so.
    int getStatus() const { return status_.load(std::memory_order_acquire); }
    // Valid once the status is 2.
    const std::string& getResponse() const { return response_; }
    // libcurl result of the last try; valid once the status is 4. An answer
    // whose HTTP status is outside 2xx fails with CURLE_HTTP_RETURNED_ERROR.
    int getResult() const { return result_; }
    // Aborts the transfer in flight (within about a second: libcurl's
    // progress callback), then ends the worker and releases the handle.
    void stop();
    // Asks the transfer in flight to abort without waiting for it; stop()
    // still ends the worker. Lets several transfers abort together.
    void cancel() { abort_.store(true, std::memory_order_relaxed); }
    void execute();
    static size_t writeProxy(char* data, size_t size, size_t count, void* transfer);
    static int progressProxy(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    // Used by the next transfer this object performs.
    void setTimeouts(long connectMs, long totalMs);
    void setMaxResponseBytes(size_t bytes) { maxResponseBytes_.store(bytes); }

    // Percent-encoding of query values (UrlCoding.h).
    static std::string urlEncode(const std::string& text);
    static std::string char2hex(char c);

    // Test hook: the next `handles` curl handles and the next `threads`
    // worker threads cannot be created.
    static void failSetupForTesting(int handles, int threads);

private:
    int perform();

    std::atomic<int> status_{kNew};
    std::mutex mutex_;
    std::condition_variable wake_;  // a URL arrived, or stop
    std::thread thread_;
    CURL* curl_ = nullptr;
    int result_ = CURLE_OK;
    std::string url_;
    std::string response_;
    bool running_ = false;  // guarded by mutex_
    bool tooLarge_ = false;  // the worker's, during a transfer
    engine::StallWatch stall_{std::chrono::seconds(kStallSeconds)};  // the worker's
    bool stalled_ = false;                                           // the worker's
    std::atomic<bool> abort_{false};
    std::atomic<size_t> maxResponseBytes_{kMaxResponseBytes};
    std::atomic<long> connectTimeoutMs_{kConnectTimeoutMs};
    std::atomic<long> totalTimeoutMs_{kTotalTimeoutMs};
};
