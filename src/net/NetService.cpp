/*
 * Sends requests over HTTP and hands the replies to registered delegates, one message per pump.
 * startTransfer puts a transfer in new_; handleLoop moves it to active_, starts it if needed and
 * turns its end into a message in replies_, from which the oldest goes to the delegates.
 * Persistent connections report through the same queue. mutex_ guards replies_ alone, so the other
 * members belong to the main thread. Delegate changes wait in pending lists until the next pump,
 * and each transfer carries the generation it was started in, which lets resetSession discard late
 * replies.
 */
#include "net/NetService.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <typeinfo>

#include "engine/base/Log.h"
#include "net/ByteArray.h"
#include "net/CmdHandleDelegate.h"
#include "net/ConnThread.h"
#include "net/DeploymentSettings.h"
#include "net/NetworkOperation.h"
#include "net/ReplyFraming.h"
#include "net/UrlCoding.h"

namespace {

NetService* g_instance = nullptr;

// Folds ASCII letters only, whatever the locale. Both texts must end together, so a mere prefix
// does not match.
bool sameNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

// The sign of a decimal value as atoi reads it: true for "-12", "-3x".
bool isNegativeNumber(const std::string& value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
    if (i >= value.size() || value[i] != '-') return false;
    // Leading zeros are passed over until a digit decides: "-05" is negative, while "-0" and "-"
    // are not, as atoi gives 0 for them.
    for (++i; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (value[i] != '0') return true;
    return false;
}

void eraseFirst(std::vector<CmdHandleDelegate*>& list, CmdHandleDelegate* d) {
    auto it = std::find(list.begin(), list.end(), d);
    if (it != list.end()) list.erase(it);
}

bool contains(const std::vector<CmdHandleDelegate*>& list, CmdHandleDelegate* d) {
    return std::find(list.begin(), list.end(), d) != list.end();
}

// The deployment setting of the longest response body; the built-in limit
// when it is missing or not a positive whole number.
size_t responseLimitSetting() {
    const std::string text = DeploymentSettings::shared().value(NetService::kMaxResponseBytesSetting);
    if (text.empty()) return NetworkOperation::kMaxResponseBytes;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // strtoull reports overflow only through errno, which is why it was cleared. It stops at the
    // first odd character, so "10MB" leaves *end at 'M' and is refused, and it accepts a minus
    // sign by wrapping the value round, so the sign is looked for in the text.
    if (errno == ERANGE || *end != '\0' || v == 0 || text[0] == '-' || v > SIZE_MAX) {
        engine::logWarn("setting %s: \"%s\" is not a byte count; %zu kept", NetService::kMaxResponseBytesSetting,
                        text.c_str(), NetworkOperation::kMaxResponseBytes);
        return NetworkOperation::kMaxResponseBytes;
    }
    return static_cast<size_t>(v);
}

}  // namespace

NetService* NetService::Instance() {
    if (!g_instance) g_instance = new NetService();
    return g_instance;
}

NetService* NetService::existingInstance() { return g_instance; }

void NetService::purgeInstance() {
    if (!g_instance) return;
    NetService* service = g_instance;
    // Cleared before the delete, so existingInstance() returns null to code that runs during the
    // destructor.
    g_instance = nullptr;
    delete service;
    // Comes after the delete, because the destructor still stops transfers that may be using curl.
    curl_global_cleanup();
}

NetService::NetService()
    : connectTimeoutMs_(NetworkOperation::kConnectTimeoutMs),
      totalTimeoutMs_(NetworkOperation::kTotalTimeoutMs),
      maxResponseBytes_(responseLimitSetting()) {
    curl_global_init(CURL_GLOBAL_ALL);
}

// The connections hold a reference to this service, so their threads are stopped before the queue
// is emptied and the members go away. The delegates are not owned: they are only marked inactive.
NetService::~NetService() {
    clearSockets();
    clearAllOperation();
    clearCmdVector();
    for (CmdHandleDelegate* d : delegates_)
        if (d) d->active_ = false;
    for (CmdHandleDelegate* d : pendingAdd_) d->active_ = false;
}

void NetService::sendAction(const std::string& text) { startTransfer(text); }

// The session id comes from the server: escaped, it cannot add or cut items.
void NetService::sendSidAction(const std::string& text) {
    // The added item goes through the sort in startTransfer like the others, so it need not end up
    // last.
    startTransfer(text + "&" + sessionKey_ + "=" + queryValue(sessionId_));
}

void NetService::startTransfer(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t amp = text.find('&', start);
        if (amp == std::string::npos) amp = text.size();
        items.push_back(text.substr(start, amp - start));
        start = amp + 1;
    }
    for (const std::string& item : items) {
        size_t eq = item.find('=');
        // The first item of this name decides. A negative value drops the whole request without a
        // message, and lastRequest_ stays as it was.
        if (!sameNoCase(item.substr(0, eq), "ActionID")) continue;
        if (eq != std::string::npos && isNegativeNumber(item.substr(eq + 1))) return;
        break;
    }
    // "b=2&ActionID=7&a=1" is sent as "ActionID=7&a=1&b=2", since capitals sort before small
    // letters.
    std::sort(items.begin(), items.end());  // byte order: char_traits<char> compares as unsigned char
    std::string query;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) query.push_back('&');
        query += items[i];
    }
    if (query.empty()) return;
    if (query.size() > kLongRequest)
        engine::logWarn("request of %zu bytes is longer than %zu bytes; sent whole", query.size(), kLongRequest);
    // Nothing is put between the two, so serverURL_ must already end with the separator the query
    // needs.
    std::string url = serverURL_ + query;

    std::unique_ptr<NetworkOperation> op;
    if (!idle_.empty()) {
        op = std::move(idle_.front());
        idle_.erase(idle_.begin());
        // The limits must be set before reconnect(), which sends the request at once. A newly made
        // transfer waits for bookTransfers to start it.
        op->setTimeouts(connectTimeoutMs_, totalTimeoutMs_);
        op->setMaxResponseBytes(maxResponseBytes_);
        op->reconnect(url.c_str());
    } else {
        op = std::make_unique<NetworkOperation>(url);
        op->setTimeouts(connectTimeoutMs_, totalTimeoutMs_);
        op->setMaxResponseBytes(maxResponseBytes_);
    }
    // The generation is fixed here, so a resetSession() before the reply arrives makes this
    // transfer stale.
    new_.push_back({std::move(op), generation_, ++lastRequest_});
}

void NetService::addDelegate(CmdHandleDelegate* d) {
    if (!d) return;
    // Only the newest object of a class registered within one frame stays.
    for (CmdHandleDelegate* other : pendingAdd_)
        if (typeid(*other) == typeid(*d)) removeDelegate(other);
    d->active_ = true;
    pendingAdd_.push_back(d);
    // Takes back a pending removal of d: applyDelegateChanges runs removals after additions, so it
    // would undo this registration.
    eraseFirst(pendingRemove_, d);
}

void NetService::removeDelegate(CmdHandleDelegate* d) {
    if (!d) return;
    // The object stays listed until the next pump, so a dispatch in progress keeps its indexes;
    // the cleared flag keeps messages from it meanwhile.
    d->active_ = false;
    pendingRemove_.push_back(d);
}

void NetService::removeAllDelegates() {
    for (CmdHandleDelegate*& d : delegates_) {
        if (d) d->active_ = false;
        d = nullptr;  // a dispatch in progress skips the emptied slots
    }
    for (CmdHandleDelegate* d : pendingAdd_) d->active_ = false;
    pendingAdd_.clear();
}

void NetService::forgetDelegate(CmdHandleDelegate* d) {
    // The slot is emptied, not erased, because a delegate may be destroyed inside updateDelegates
    // while that loop walks the list by index.
    std::replace(delegates_.begin(), delegates_.end(), d, static_cast<CmdHandleDelegate*>(nullptr));
    pendingAdd_.erase(std::remove(pendingAdd_.begin(), pendingAdd_.end(), d), pendingAdd_.end());
    pendingRemove_.erase(std::remove(pendingRemove_.begin(), pendingRemove_.end(), d), pendingRemove_.end());
}

void NetService::handleLoop(float) {
    if (!pumpEnabled_) return;
    // Booking comes first so that a reply finished by now can go out in this pump, and delegate
    // changes come before the dispatch so that new delegates receive it.
    bookTransfers();
    applyDelegateChanges();
    // Owns the message for this pump only; it is deleted on return, so a delegate must not keep
    // the pointer.
    std::unique_ptr<ByteArray> msg(getCmd());
    if (msg) updateDelegates(msg.get());
}

void NetService::bookTransfers() {
    // A reused transfer runs from the moment it is sent: one that finished
    // since is booked at this pump.
    for (Transfer& t : new_) active_.push_back(std::move(t));
    new_.clear();
    for (auto it = active_.begin(); it != active_.end();) {
        NetworkOperation* op = it->op.get();
        // False for a transfer started before the last resetSession(). Its reply or failure is
        // dropped, but a finished transfer can still be reused.
        bool current = it->generation == generation_;
        switch (op->getStatus()) {
            case NetworkOperation::kDone:
                // Must come before the move below, which takes the transfer out of *it.
                if (current) queueResponse(op->getResponse(), *it);
                if (idle_.size() < kMaxIdleTransfers)
                    idle_.push_back(std::move(it->op));
                else
                    op->stop();
                it = active_.erase(it);
                break;
            case NetworkOperation::kFailed: {
                // Read before stop() ends the transfer. A failed transfer is discarded and does
                // not join idle_.
                int code = op->getResult();
                op->stop();
                if (current) queueFailure(code, *it);
                it = active_.erase(it);
                break;
            }
            case NetworkOperation::kStopped:
                op->stop();
                it = active_.erase(it);
                break;
            default:
                ++it;
        }
    }
    // Transfers made since the last pump start here, after the loop above, so they are booked at a
    // later pump at the earliest.
    for (Transfer& t : active_)
        if (t.op->getStatus() == NetworkOperation::kNew) t.op->start();
}

size_t NetService::runningTransferCount() const {
    // A transfer that has finished or failed but is not booked yet is not counted.
    const auto started = static_cast<size_t>(std::count_if(active_.begin(), active_.end(), [](const Transfer& t) {
        return t.op->getStatus() == NetworkOperation::kNew || t.op->getStatus() == NetworkOperation::kPending;
    }));
    // Reused transfers sent since the last pump are running already.
    return started + static_cast<size_t>(std::count_if(new_.begin(), new_.end(), [](const Transfer& t) {
               return t.op->getStatus() == NetworkOperation::kPending;
           }));
}

void NetService::applyDelegateChanges() {
    // Drops the slots emptied by removeAllDelegates and forgetDelegate; handleLoop calls this
    // before its dispatch begins.
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
    for (CmdHandleDelegate* d : pendingAdd_)
        if (!contains(delegates_, d)) delegates_.push_back(d);
    // Runs after the additions, so a delegate added and then removed within one frame ends up
    // unlisted.
    for (CmdHandleDelegate* d : pendingRemove_) eraseFirst(delegates_, d);
    pendingAdd_.clear();
    pendingRemove_.clear();
}

void NetService::updateDelegates(ByteArray* msg) {
    size_t count = delegates_.size();
    // Bounded by the count at the start and by the current size, in case a delegate's handler
    // changes the list.
    for (size_t i = 0; i < count && i < delegates_.size(); ++i) {
        CmdHandleDelegate* d = delegates_[i];
        // Checked again for each delegate, because an earlier one may have removed it while
        // handling this same message.
        if (!d || contains(pendingRemove_, d) || !d->active_) continue;
        deliver(d, msg);
    }
}

void NetService::deliver(CmdHandleDelegate* d, ByteArray* msg) {
    switch (msg->type) {
        case 1:
            // A failure from queueFailure has cmd 1 and kind 4, so it takes the second branch to
            // notifyResponseState.
            if (msg->kind == 1)
                d->cmdHandle(msg);
            else if (msg->cmd == 1 || msg->kind == 0)
                d->notifyResponseState(msg);
            break;
        case 2:
            if (msg->cmd == 2) {
                // Kind 4 is what sendCmd queues when the tag has no live connection. The listing
                // goes before the delegate is told, so a lookup of the tag during the call finds
                // nothing.
                if (msg->kind == 4) removeSocket(msg->tag);
                d->notifyResponseState(msg);
            } else if (msg->kind == 1) {
                d->cmdHandle(msg);
            } else if (msg->kind == 0 || msg->kind == 2 || msg->kind == 3 || msg->kind == 4) {
                d->notifyResponseState(msg);
            }
            break;
        case 3: d->cmdHandle(msg); break;
        default: break;
    }
}

void NetService::pushCmd(const char* data, int length, int cmd, int type, int tag, int kind) {
    // The upper bound keeps length + 2 within the range of int.
    if (!data || length < 0 || length > INT_MAX - 2) return;
    auto msg = std::make_unique<ByteArray>(static_cast<unsigned>(length) + 2);
    msg->cmd = cmd;
    msg->type = type;
    msg->tag = tag;
    msg->kind = static_cast<unsigned char>(kind);
    msg->copy(data, length);
    // Generation 0 belongs to no session, so resetSession() keeps this message.
    queue(std::move(msg), 0);
}

void NetService::queue(std::unique_ptr<ByteArray> msg, uint64_t generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.push_back({std::move(msg), generation});
}

void NetService::queueResponse(const std::string& body, const Transfer& t) {
    // When frameReply yields nothing, no message is queued and the request gets neither reply nor
    // failure.
    if (std::unique_ptr<ByteArray> msg = frameReply(body)) {
        msg->request = t.request;
        queue(std::move(msg), t.generation);
    }
}

void NetService::queueFailure(int code, const Transfer& t) {
    auto msg = std::make_unique<ByteArray>(6);
    msg->cmd = 1;
    msg->type = 1;
    msg->tag = -1;
    msg->kind = 4;
    msg->request = t.request;
    msg->write_int(code);
    queue(std::move(msg), t.generation);
}

ByteArray* NetService::getCmd() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (replies_.empty()) return nullptr;
    // Ownership must leave the unique_ptr before pop_front(), which would otherwise delete the
    // message.
    ByteArray* msg = replies_.front().msg.release();
    replies_.pop_front();
    return msg;
}

void NetService::clearCmdVector() {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.clear();
}

void NetService::clearAllOperation() {
    // Every transfer in flight aborts at once; then each is stopped.
    for (Transfer& t : active_) t.op->cancel();
    for (Transfer& t : active_) t.op->stop();
    // Reused transfers in new_ are running already, so they need stopping as well.
    for (Transfer& t : new_) t.op->stop();
    for (auto& op : idle_) op->stop();
    active_.clear();
    new_.clear();
    idle_.clear();
}

void NetService::resetSession() {
    // Transfers in flight keep running; bookTransfers compares their generation and drops what
    // they bring. Going from 1 to 2, the erase below removes queued messages of generation 1 and
    // keeps those of 0.
    ++generation_;
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.erase(std::remove_if(replies_.begin(), replies_.end(),
                                  [this](const Queued& q) { return q.generation != 0 && q.generation < generation_; }),
                   replies_.end());
}

void NetService::setTimeouts(long connectMs, long totalMs) {
    connectTimeoutMs_ = connectMs;
    totalTimeoutMs_ = totalMs;
}

void NetService::newSocket(const std::string& host, int port, int tag, float connectTimeOut, float receiveWait,
                           float sendWait) {
    ConnThread* connection = getSocketByTag(tag);
    // Already connected: no event is queued, so the caller hears nothing further.
    if (connection && connection->isConnected()) return;
    std::unique_ptr<ConnThread> fresh;
    if (connection) {
        // A listed but disconnected connection is used again with the host, port and waits it was
        // made with; those passed in have no effect.
        connection->stopThread();
    } else {
        fresh = std::make_unique<ConnThread>(*this, host, port, tag, connectTimeOut, receiveWait, sendWait);
        connection = fresh.get();
    }
    ByteArray event(64);
    bool ok = connection->connectServer() == 0 && connection->startThread();
    // The event holds the result, host and port in this order. It goes through the queue, so
    // delegates learn of it at a pump and not inside this call.
    event.write_int(ok ? connection->getLastResult() : -1);
    event.write_string(connection->getHost());
    event.write_int(connection->getPort());
    pushCmd(event.rd_ptr(), event.length(), 2, 2, tag, ok ? 2 : 3);
    // addSocket takes ownership on success, and only then is fresh released. A new connection that
    // failed is destroyed on return, after the event was built from it.
    if (ok && fresh && addSocket(fresh.get(), tag)) fresh.release();
}

void NetService::sendCmd(ByteArray* message) {
    if (!message) return;
    ConnThread* connection = getSocketByTag(message->tag);
    if (!connection || !connection->isConnected()) {
        // All bytes are equal, so the value reads as -1 in either byte order.
        unsigned char body[4] = {0xFF, 0xFF, 0xFF, 0xFF};  // int32 -1
        pushCmd(reinterpret_cast<const char*>(body), 4, 2, 2, message->tag, 4);
        return;
    }
    connection->addToSendBuffer(message->rd_ptr(), message->length(), message->cmd);
}

ConnThread* NetService::getSocketByTag(int tag) {
    for (auto& c : sockets_)
        if (c->getTag() == tag) return c.get();
    return nullptr;
}

bool NetService::addSocket(ConnThread* connection, int tag) {
    // On false the caller still owns the connection. Refusing a listed tag keeps tags unique,
    // which getSocketByTag and removeSocket rely on.
    if (!connection || getSocketByTag(tag)) return false;
    sockets_.emplace_back(connection);
    return true;
}

void NetService::removeSocket(int tag) {
    for (auto it = sockets_.begin(); it != sockets_.end(); ++it) {
        if ((*it)->getTag() == tag) {
            (*it)->stopThread();
            // Destroys the connection, so its thread is stopped first; the iterator is invalid
            // afterwards, hence the return.
            sockets_.erase(it);
            return;
        }
    }
}

void NetService::clearSockets() {
    // Every thread is stopped before the first connection object is destroyed.
    for (auto& c : sockets_) c->stopThread();
    sockets_.clear();
}
