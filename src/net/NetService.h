#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ByteArray;
class CmdHandleDelegate;
class ConnThread;
class NetworkOperation;

// The process-wide network service: turns request texts into HTTP transfers,
// frames finished responses into messages and hands one message per pump to
// every registered delegate. Everything but pushCmd/getCmd runs on the main
// thread.
class NetService {
public:
    static const size_t kMaxIdleTransfers = 6;
    // Longer queries are sent whole, with a warning.
    static const size_t kLongRequest = 2047;
    // Deployment setting: the longest response body, in bytes.
    static constexpr const char* kMaxResponseBytesSetting = "MaxResponseBytes";

    static NetService* Instance();
    // The service if it was created, without creating it.
    static NetService* existingInstance();
    static void purgeInstance();
    virtual ~NetService();

    void setServerURL(const std::string& url) { serverURL_ = url; }
    void setSessionString(const std::string& key) { sessionKey_ = key; }
    void setSessionID(const std::string& id) { sessionId_ = id; }
    const std::string& getServerURL() const { return serverURL_; }
    const std::string& getSessionString() const { return sessionKey_; }
    const std::string& getSessionID() const { return sessionId_; }

    void sendAction(const std::string& text);
    // Appends "&<session key>=<session id>", the id escaped (queryValue).
    void sendSidAction(const std::string& text);
    void startTransfer(const std::string& text);
    // The number of the last request started (1, 2, ... per process; 0 before
    // the first); its reply or failure carries it in ByteArray::request.
    uint32_t lastRequest() const { return lastRequest_; }

    // Both take effect at the next pump; removal clears the active flag at once.
    void addDelegate(CmdHandleDelegate* delegate);
    void removeDelegate(CmdHandleDelegate* delegate);
    void removeAllDelegates();
    // Called by a delegate's destructor: no list keeps its address.
    void forgetDelegate(CmdHandleDelegate* delegate);

    // The pump: transfer bookkeeping, delegate changes, one message.
    void handleLoop(float dt);
    void setHandleLoop(bool enabled) { pumpEnabled_ = enabled; }

    // Queues a message (any thread). Nothing for null data or a negative length.
    void pushCmd(const char* data, int length, int cmd, int type, int tag, int kind);
    // The oldest queued message (the caller owns it), or null.
    ByteArray* getCmd();
    void clearCmdVector();
    void clearAllOperation();

    // Starts a new session: replies and failures of every transfer started
    // before, queued or still in flight, are dropped.
    void resetSession();

    // Time-outs of the transfers started from now on.
    void setTimeouts(long connectMs, long totalMs);
    // The longest response body of the transfers started from now on; a
    // longer one fails its transfer. From the deployment setting at first.
    void setMaxResponseBytes(size_t bytes) { maxResponseBytes_ = bytes; }
    size_t maxResponseBytes() const { return maxResponseBytes_; }
    size_t idleTransferCount() const { return idle_.size(); }
    // Transfers running and not yet finished: their replies are on the way.
    // Those sent since the last pump count only when they reuse an idle
    // transfer (which starts at once); new ones start at the next pump.
    size_t runningTransferCount() const;

    // Persistent connections.
    void newSocket(const std::string& host, int port, int tag, float connectTimeOut, float receiveWait,
                   float sendWait);
    void sendCmd(ByteArray* message);
    ConnThread* getSocketByTag(int tag);
    // Takes the connection unless the tag is listed already (then false).
    bool addSocket(ConnThread* connection, int tag);
    void removeSocket(int tag);
    void clearSockets();

private:
    friend struct NetServiceTestAccess;

    struct Transfer {
        std::unique_ptr<NetworkOperation> op;
        uint64_t generation;
        uint32_t request;
    };
    struct Queued {
        std::unique_ptr<ByteArray> msg;
        uint64_t generation;  // of the transfer; 0 for messages from elsewhere
    };

    NetService();
    void queue(std::unique_ptr<ByteArray> msg, uint64_t generation);
    void queueResponse(const std::string& body, const Transfer& t);
    void queueFailure(int code, const Transfer& t);
    void bookTransfers();
    void applyDelegateChanges();
    void updateDelegates(ByteArray* msg);
    void deliver(CmdHandleDelegate* delegate, ByteArray* msg);

    std::vector<CmdHandleDelegate*> delegates_;
    std::vector<CmdHandleDelegate*> pendingAdd_;
    std::vector<CmdHandleDelegate*> pendingRemove_;
    std::vector<std::unique_ptr<ConnThread>> sockets_;
    std::deque<Queued> replies_;
    bool pumpEnabled_ = true;
    std::mutex mutex_;
    std::string sessionKey_;
    std::string sessionId_;
    std::string serverURL_;
    std::vector<Transfer> active_;
    std::vector<Transfer> new_;
    std::vector<std::unique_ptr<NetworkOperation>> idle_;
    uint64_t generation_ = 1;
    uint32_t lastRequest_ = 0;
    long connectTimeoutMs_;
    long totalTimeoutMs_;
    size_t maxResponseBytes_;
};
