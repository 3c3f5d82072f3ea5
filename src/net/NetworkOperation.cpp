/*
 * Fetches a URL with libcurl on a worker thread that start() launches and that sleeps after a
 * success until reconnect() hands it another URL. execute() waits on wake_, runs perform() with
 * mutex_ held and then publishes the outcome through status_; writeProxy and progressProxy are
 * libcurl's callbacks into the same object during that call. Cancelling goes through the atomic
 * abort_, since a running transfer keeps the mutex. stop() joins the worker before it frees the
 * curl handle.
 */
#include "net/NetworkOperation.h"

#include <system_error>

#include "engine/base/Log.h"
#include "net/UrlCoding.h"

namespace {

std::atomic<int> g_failHandles{0};
std::atomic<int> g_failThreads{0};

// Uses up one counted failure. A lost exchange reloads n and the loop tests it again, so the
// counter never drops below zero: with 1 left and two threads racing, one gets true and the other
// false.
bool takeFailure(std::atomic<int>& counter) {
    int n = counter.load();
    while (n > 0)
        if (counter.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

// True when a try left nothing of the request on the wire: it never connected
// and sent no request bytes. Only such a try may be repeated safely.
bool nothingSent(CURL* curl) {
    long requestSize = 0;
    curl_off_t connectTime = 0;
    if (curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestSize) != CURLE_OK) return false;
    if (curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime) != CURLE_OK) return false;
    return requestSize == 0 && connectTime == 0;
}

}  // namespace

NetworkOperation::NetworkOperation(const std::string& url) : url_(url) { init(); }

// stop() has to come first, because destroying a joinable std::thread ends the process. It returns
// early for a transfer that never started, so the handle init() made is freed here.
NetworkOperation::~NetworkOperation() {
    stop();
    if (curl_) curl_easy_cleanup(curl_);
}

void NetworkOperation::init() {
    status_.store(kNew, std::memory_order_release);
    running_ = false;
    // An existing handle is kept, and then no counted failure is used up either.
    if (!curl_ && !takeFailure(g_failHandles)) curl_ = curl_easy_init();
}

void NetworkOperation::start() {
    // Set before the thread exists: execute() moves the status on only from kPending.
    status_.store(kPending, std::memory_order_release);
    if (!curl_) {
        engine::logError("HTTP transfer has no curl handle");
        result_ = CURLE_FAILED_INIT;
        status_.store(kFailed, std::memory_order_release);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Must be true before the worker first tests it, or execute() would return without a
        // transfer.
        running_ = true;
    }
    try {
        if (takeFailure(g_failThreads)) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        thread_ = std::thread(&NetworkOperation::execute, this);
    } catch (const std::system_error& e) {
        engine::logError("HTTP transfer thread not created: %s", e.what());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // With running_ false and no thread to join, a later stop() returns early and the
            // status stays kFailed.
            running_ = false;
        }
        // Written before the release store, so a reader that sees kFailed through getStatus() also
        // sees this result.
        result_ = CURLE_FAILED_INIT;
        status_.store(kFailed, std::memory_order_release);
    }
}

void NetworkOperation::reconnect(const char* url) {
    // The status goes first. Were the URL set before it, the worker could finish while the status
    // was still kDone, and its exchange from kPending would fail.
    status_.store(kPending, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        response_.clear();
        result_ = CURLE_OK;
        url_ = url ? url : "";
    }
    wake_.notify_one();
}

void NetworkOperation::stop() {
    // Before the lock: the worker holds it for the whole transfer.
    cancel();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A worker that ended after a failed transfer is still joinable and running_ is still
        // true, so that case goes on to the join and its kFailed becomes kStopped.
        if (!running_ && !thread_.joinable()) {
            abort_.store(false, std::memory_order_relaxed);  // nothing was in flight
            return;
        }
        running_ = false;
        status_.store(kStopped, std::memory_order_release);
    }
    wake_.notify_one();
    // The worker uses curl_ without further checks, so the handle may be freed only once the
    // thread has ended.
    if (thread_.joinable()) thread_.join();
    if (curl_) {
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }
}

void NetworkOperation::setTimeouts(long connectMs, long totalMs) {
    connectTimeoutMs_.store(connectMs);
    totalTimeoutMs_.store(totalMs);
}

void NetworkOperation::execute() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Waiting releases mutex_, which lets reconnect() and stop() in between transfers. The
        // predicate also covers a URL set before the wait began, as the constructor's is.
        wake_.wait(lock, [this] { return !running_ || !url_.empty(); });
        if (!running_) return;
        int result = perform();
        // An empty URL makes the wait predicate false again; otherwise the same address would be
        // fetched over and over.
        url_.clear();
        int expected = kPending;
        if (result != CURLE_OK) {
            result_ = result;
            status_.compare_exchange_strong(expected, kFailed, std::memory_order_release, std::memory_order_relaxed);
            return;  // a failed transfer is not reused
        }
        if (!status_.compare_exchange_strong(expected, kDone, std::memory_order_release, std::memory_order_relaxed))
            return;  // stopped meanwhile
    }
}

// Runs with mutex_ held.
int NetworkOperation::perform() {
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 0L);
    // Keeps libcurl from using signals for its time-outs, which is not safe with several threads.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // Both limits hold for each try, not for the whole loop: with the 5000 ms default, three tries
    // that cannot connect may take about 15 seconds.
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_.load());
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, totalTimeoutMs_.load());
    curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // A redirect is not followed, so a 302 reaches the status test below and fails the transfer.
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &NetworkOperation::writeProxy);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl_, CURLOPT_HEADER, 0L);
    curl_easy_setopt(curl_, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl_, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error);
    // Zero switches the progress callback on; without it neither cancel() nor the stall watch
    // could end a transfer.
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &NetworkOperation::progressProxy);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    const size_t maxBytes = maxResponseBytes_.load();
    // Refuses an announced length at once; writeProxy catches the others.
    curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));

    engine::logDebug("HTTP GET %s", url_.c_str());
    int result = CURLE_OK;
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        // Each try starts clean, so bytes or flags from a failed one cannot leak into the next.
        response_.clear();
        tooLarge_ = false;
        stalled_ = false;
        stall_.restart();
        error[0] = '\0';
        result = curl_easy_perform(curl_);
        // progressProxy ends a stalled try by aborting it, which libcurl reports as
        // CURLE_ABORTED_BY_CALLBACK. Renaming it a time-out lets the retry rule below apply.
        if (stalled_) result = CURLE_OPERATION_TIMEDOUT;
        if (result == CURLE_OK) {
            // Only a 2xx answer carries a reply; any other status is a failed transfer.
            long code = 0;
            curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
            if (code < 200 || code > 299) {
                engine::logInfo("HTTP status %ld: transfer failed", code);
                result = CURLE_HTTP_RETURNED_ERROR;
            }
            break;
        }
        // Tested before the retry rule, so a cancel that coincides with a connection failure does
        // not lead to another try.
        if (abort_.load(std::memory_order_relaxed)) {
            engine::logDebug("HTTP transfer stopped");
            break;
        }
        // An overrun found by writeProxy arrives as a write error, one found from the announced
        // length as CURLE_FILESIZE_EXCEEDED; both leave with the second code.
        if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
            result = CURLE_FILESIZE_EXCEEDED;
            engine::logError("HTTP response longer than %zu bytes: transfer failed", maxBytes);
            break;
        }
        // A refused connection is tried again. A time-out is tried again only if nothing went out:
        // one that struck after the request was sent ends the loop, since the server may have
        // acted on it.
        bool again = result == CURLE_COULDNT_CONNECT || (result == CURLE_OPERATION_TIMEDOUT && nothingSent(curl_));
        engine::logInfo("HTTP try %d of %d failed: curl %d (%s)%s", attempt, kMaxTries, result,
                        error[0] ? error : curl_easy_strerror(static_cast<CURLcode>(result)),
                        again && attempt < kMaxTries ? ", trying again" : "");
        if (!again) break;
    }
    // The buffer is a local array and the handle outlives this call, so libcurl must not keep the
    // pointer.
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
    // Swapping with an empty string gives the memory back, where clear() could keep a large buffer
    // allocated.
    if (result != CURLE_OK) std::string().swap(response_);
    return result;
}

size_t NetworkOperation::writeProxy(char* data, size_t size, size_t count, void* transfer) {
    auto* op = static_cast<NetworkOperation*>(transfer);
    const size_t n = size * count;
    const size_t max = op->maxResponseBytes_.load();
    // The first test keeps the subtraction from wrapping if the limit was lowered during the
    // transfer. With a limit of 100 and 90 bytes held, a block of 20 exceeds the 10 left and is
    // refused.
    if (op->response_.size() > max || n > max - op->response_.size()) {
        op->tooLarge_ = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    op->response_.append(data, n);
    return n;
}

int NetworkOperation::progressProxy(void* transfer, curl_off_t, curl_off_t dlnow, curl_off_t,
                                    curl_off_t ulnow) {
    // A non-zero return makes libcurl abort. Bytes in both directions are added up, so progress
    // either way counts, and stalled_ stays set until perform() begins another try.
    auto* self = static_cast<NetworkOperation*>(transfer);
    if (self->abort_.load(std::memory_order_relaxed)) return 1;
    // libcurl calls this about once a second while nothing moves.
    if (self->stall_.stalled(static_cast<long long>(dlnow) + ulnow)) self->stalled_ = true;
    return self->stalled_ ? 1 : 0;
}

void NetworkOperation::failSetupForTesting(int handles, int threads) {
    g_failHandles.store(handles);
    g_failThreads.store(threads);
}

std::string NetworkOperation::char2hex(char c) { return ::char2hex(c); }

std::string NetworkOperation::urlEncode(const std::string& text) { return ::urlEncode(text); }
