#pragma once
// The development game server: speaks the game's HTTP protocol on 127.0.0.1.
//
// Three endpoints share one port as path prefixes: /main (server list and
// resource packages), /login (account and role login) and /game (everything
// after login). A request names its handler with its ActionID item. Replies
// come from the handler table, or from scripted replies that take precedence;
// per-id fault switches change how a reply is delivered. Every request is
// recorded (path and raw query) for tests, and so is every protocol answer
// as it went out (its id, result byte, error or not); the logs keep the
// latest entries only (setLogLimit).
//
// Other folders (say /downzip/...) serve files through path handlers.
//
// Control interface (not recorded, loopback peers only):
//   GET  /_control/log     recorded requests, one per line
//   GET  /_control/replies recorded answers, "id result ok|error target" a line
//   POST /_control/script  JSON document (see loadScript), merged in
//   POST /_control/clear   forgets scripted replies, faults, switches and the logs
//   GET  /_control/owners  the owner of every request id, one "id owner" a line
//   and the endpoints added with addControl.
//
// Every request id has one owner: while an owner is set (setOwner), a
// handler registered for an id another owner holds is refused and noted
// (conflicts()); a service that answers part of an id another owns
// extends it with extend().
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace httplib {
class Server;
struct Response;
}

namespace devserver {

enum class Endpoint { Main, Login, Game };

struct Request {
    Endpoint endpoint = Endpoint::Game;
    int id = 0;          // value of the first ActionID item (any case); 0 when absent
    std::string target;  // path and raw query as received
    std::vector<std::pair<std::string, std::string>> items;  // raw query items in order

    // Value of the first item with this key, or empty.
    std::string value(std::string_view key) const;
};

struct Reply {
    int status = 200;
    std::string body;  // the whole framed body (wire::replyBody / wire::errorReply)
    // 0 or more: only that many bytes of the body are sent, then the answer
    // stalls until the client goes away or the server stops.
    long stallAfter = -1;
    // A scripted reply answers only after this many requests of its id have
    // gone to the handler.
    int after = 0;
};

using Handler = std::function<Reply(const Request&)>;
// Runs around every handler call (the world's lock, the account chosen).
using Gate = std::function<Reply(const Request&, const Handler&)>;
// A control endpoint: gets the method and the body, sets the status.
using Control = std::function<std::string(const std::string& method, const std::string& body, int* status)>;
// Answers GET /<folder>/<rest>; gets <rest> (the path only, no query).
using PathHandler = std::function<Reply(const std::string& rest)>;
// Reads one section of a script document. On success it sets *commit to what
// applies the section (run only when the whole document is good).
using ScriptSection = std::function<bool(const nlohmann::json& section, std::function<void()>* commit,
                                         std::string* why)>;

// One protocol answer as the client got it: the request's id and target, the
// reply's result byte (the first byte after its id and word; -1 when there is
// none), and whether it failed: an error reply (id 0 or less, or a body too
// short for an id), a status other than 200, a stalled or no answer.
struct ReplyRecord {
    int id = 0;
    int result = -1;
    bool error = false;
    std::string target;

    // "id result ok|error target" ("-" for no result byte).
    std::string line() const;
};

enum class FaultMode {
    None,
    Empty,     // 200 with an empty body
    Truncate,  // the body cut to `keep` bytes
    Http500,   // status 500, the body unchanged
    Close,     // the connection is closed without an answer
};

struct Fault {
    int delayMs = 0;  // wait before answering (applies to every mode)
    FaultMode mode = FaultMode::None;
    size_t keep = 3;
};

class DevServer {
public:
    static constexpr size_t kDefaultLogLimit = 10000;

    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1 on `port` (0 picks a free one) and serves on its own
    // thread. Returns the port, or -1 when it cannot bind.
    int start(int port = 0);
    void stop();
    int port() const { return port_; }

    // Handler table, one entry per request id; later issues add ids.
    void setHandler(int id, Handler handler);
    // The handler registered for id, or an empty one.
    Handler handler(int id) const;
    // The owner of the handlers registered from now on ("" : none, no checks).
    void setOwner(const std::string& owner);
    // A declared extension by the current owner of the id's owner: wrap gets
    // the owner's handler and makes the one that answers.
    void extend(int id, const std::function<Handler(Handler owner)>& wrap);
    // id -> owner, with its extensions ("city+guides").
    std::map<int, std::string> owners() const;
    // Registrations refused for ids another owner holds, each naming both.
    std::vector<std::string> conflicts() const;
    void setGate(Gate gate);
    // GET and POST /_control/<name>.
    void addControl(const std::string& name, Control control);
    // Files under /<folder>/ (a plain name).
    void setPathHandler(const std::string& folder, PathHandler handler);
    // A further top-level section of script documents; clear() runs reset.
    void addScriptSection(const std::string& name, ScriptSection section, std::function<void()> reset);
    void script(int id, Reply reply);
    void setFault(int id, Fault fault);
    void clear();

    // Merges a JSON document:
    //   {"replies": {"3001": {"hex": "b90b0000", "status": 200},
    //                "3002": {"error": "Not enough gold#12", "id": -3}},
    //    "faults":  {"3001": {"delay_ms": 200, "mode": "truncate", "keep": 3}}}
    // modes: "empty", "truncate", "http500", "close"; "error" replies use id 0
    // unless "id" is given; a status is 100 to 599; "after": N leaves the
    // first N requests of the id to its handler. Sections added with
    // addScriptSection are read too. Returns false with a reason on a
    // malformed document.
    bool loadScript(const nlohmann::json& doc, std::string* error);

    // Recorded requests (path and raw query), oldest first: the latest
    // `limit` ones (kDefaultLogLimit at first).
    std::vector<std::string> requests() const;
    // Recorded answers, oldest first: the latest `limit` ones.
    std::vector<ReplyRecord> replies() const;
    void setLogLimit(size_t limit);

private:
    Reply answer(const Request& request, Fault& fault);
    void send(const Reply& reply, httplib::Response& res);
    void record(const std::string& target);
    void recordReply(const Request& request, const Reply* sent);
    // Waits for `ms` unless the server stops first; false once it stops.
    bool pause(int ms);

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable changed_;  // stop, for delays
    bool stopping_ = false;
    std::map<int, Handler> handlers_;
    std::string owner_;
    std::map<int, std::string> owners_;
    std::vector<std::string> conflicts_;
    Gate gate_;
    std::map<std::string, Control> controls_;
    std::map<int, Reply> scripted_;
    std::map<int, Fault> faults_;
    std::deque<std::string> log_;
    std::deque<ReplyRecord> replyLog_;
    size_t logLimit_ = kDefaultLogLimit;
    std::map<std::string, PathHandler> paths_;
    std::map<std::string, std::pair<ScriptSection, std::function<void()>>> sections_;
};

// Splits a raw query at '&' and each item at its first '='.
std::vector<std::pair<std::string, std::string>> splitQuery(std::string_view query);

}  // namespace devserver
