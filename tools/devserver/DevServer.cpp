/*
 * Runs a small HTTP server on the loopback address that stands in for the game's servers. A game
 * request is logged, parsed for its ActionID, then answered by a scripted reply, a registered
 * handler or an error, after which a scripted fault may delay, cut or drop the answer. Control
 * endpoints read the logs and load scripts, and other folders go to path handlers. The tables and
 * logs are shared by the worker threads under mutex_, while handlers, gates and section callbacks
 * are copied out and run without it. start launches the listening thread, and stop wakes waiting
 * replies before joining it.
 */
#include "tools/devserver/DevServer.h"

#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/WireWriter.h"

namespace devserver {

namespace {

const char* const kHost = "127.0.0.1";

// Folds only the ASCII letters, independent of the locale; other bytes must match exactly.
bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Gives -1 for families without ports, such as Unix sockets, so they cannot match a real
// connection below. Ports are stored in network byte order, hence ntohs.
int portOf(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    return -1;
}

// The HTTP library does not hand its sockets to handlers; find the accepted
// socket by its two ports and shut it down, so the client gets no answer.
void shutDownConnection(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not whole numbers.
        if (end == entry->d_name || *end != '\0') continue;
        sockaddr_storage local{}, peer{};
        socklen_t len = sizeof local;
        // Descriptors that are not sockets fail here, and a listening socket, which has no peer,
        // fails the next call; both are simply passed over.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &len) != 0) continue;
        len = sizeof peer;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
        // The order of the ports matters: if the client runs in this same process, its end of the
        // connection has the two swapped and is left alone. The socket is shut down but not
        // closed, because the descriptor still belongs to the HTTP library.
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
            break;
        }
    }
    closedir(dir);
}

// Turns two digits at a time into one byte: "0aff" gives the bytes 0x0a and 0xff. An odd length is
// refused, and an empty text gives an empty body.
bool parseHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        // Both characters must be used up; "1g" stops after the first and is refused.
        if (end != pair + 2) return false;
        out.push_back(static_cast<char>(v));
    }
    return true;
}

// Accepts a whole decimal number that fits 16 bits, signed or unsigned. The empty text needs its
// own test, since strtol stops at its end just as it does after a good number.
bool parseId(const std::string& text, int& id) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -32768 || v > 65535) return false;
    id = static_cast<int>(v);
    return true;
}

// Leading decimal number of a query value, as the game reads it.
int leadingInt(const std::string& text) {
    // "1005abc" gives 1005 and a text without a number gives 0. On overflow strtol returns the
    // largest or smallest long, which the bounds below catch, so the cast to int keeps the value.
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > 1000000000L) return 1000000000;
    if (v < -1000000000L) return -1000000000;
    return static_cast<int>(v);
}

// Reads one scripted reply. The form (why = ..., false) stores the reason and returns false in one
// expression. When an entry has both "hex" and "error", the hex body wins.
bool parseReply(const nlohmann::json& entry, Reply& reply, std::string& why) {
    if (entry.contains("after")) {
        const nlohmann::json& after = entry["after"];
        if (!after.is_number_integer() || after < 0 || after > 1000000) return (why = "bad after", false);
        reply.after = after.get<int>();
    }
    if (entry.contains("status")) {
        // Anything else would go out as an invalid status line.
        const nlohmann::json& status = entry["status"];
        if (!status.is_number_integer()) return (why = "bad status", false);
        if (status < 100 || status > 599) return (why = "status " + status.dump() + " is not 100 to 599", false);
        reply.status = status.get<int>();
    }
    if (entry.contains("hex")) {
        if (!entry["hex"].is_string() || !parseHex(entry["hex"].get<std::string>(), reply.body))
            return (why = "bad hex body", false);
        return true;
    }
    if (entry.contains("error")) {
        int id = entry.contains("id") && entry["id"].is_number_integer() ? entry["id"].get<int>() : 0;
        // An error reply must carry an id of 0 or less, because a positive id is what marks a
        // normal answer in recordReply. Without an "id" it is 0.
        if (!entry["error"].is_string() || id > 0 || id < -32768) return (why = "bad error reply", false);
        reply.body = wire::errorReply(static_cast<int16_t>(id), entry["error"].get<std::string>());
        return true;
    }
    return (why = "neither \"hex\" nor \"error\"", false);
}

bool parseFault(const nlohmann::json& entry, Fault& fault, std::string& why) {
    if (entry.contains("delay_ms")) {
        if (!entry["delay_ms"].is_number_integer()) return (why = "bad delay", false);
        fault.delayMs = entry["delay_ms"].get<int>();
    }
    if (entry.contains("keep")) {
        // Only unsigned numbers pass, so a negative count cannot turn into a huge size_t.
        if (!entry["keep"].is_number_unsigned()) return (why = "bad keep", false);
        fault.keep = entry["keep"].get<size_t>();
    }
    // An entry may set just a delay; the mode is then left as Fault starts out.
    if (!entry.contains("mode")) return true;
    const nlohmann::json& mode = entry["mode"];
    if (mode == "empty") fault.mode = FaultMode::Empty;
    else if (mode == "truncate") fault.mode = FaultMode::Truncate;
    else if (mode == "http500") fault.mode = FaultMode::Http500;
    else if (mode == "close") fault.mode = FaultMode::Close;
    else return (why = "bad mode", false);
    return true;
}

// Every entry of an optional section, keyed by request id.
template <typename T>
bool readSection(const nlohmann::json& doc, const char* name, bool (*parse)(const nlohmann::json&, T&, std::string&),
                 std::map<int, T>& out, std::string& why) {
    // A missing section is fine and adds nothing. A bad entry stops the reading with earlier
    // entries already in out, so callers pass a map they can throw away.
    if (!doc.contains(name)) return true;
    const nlohmann::json& section = doc[name];
    if (!section.is_object()) return (why = std::string("\"") + name + "\" is not an object", false);
    for (const auto& [key, entry] : section.items()) {
        int id = 0;
        T value;
        if (!parseId(key, id) || !entry.is_object()) return (why = "bad entry " + key + " in " + name, false);
        if (!parse(entry, value, why)) return (why += std::string(" in ") + name + " " + key, false);
        out[id] = std::move(value);
    }
    return true;
}

}  // namespace

// Splits at '&' and at the first '=' of an item, keeping the order and the raw text without
// percent-decoding. "a=1&b&c=x=y" gives a with "1", b with an empty value and c with "x=y".
std::vector<std::pair<std::string, std::string>> splitQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> items;
    size_t start = 0;
    while (start < query.size()) {
        size_t amp = query.find('&', start);
        if (amp == std::string_view::npos) amp = query.size();
        std::string_view item = query.substr(start, amp - start);
        size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            items.emplace_back(std::string(item), std::string());
        else
            items.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
        start = amp + 1;
    }
    return items;
}

// The key must match in case, and the first of several equal keys wins. A missing key looks the
// same as an empty value.
std::string Request::value(std::string_view key) const {
    for (const auto& [k, v] : items)
        if (k == key) return v;
    return {};
}

DevServer::DevServer() = default;

DevServer::~DevServer() { stop(); }

// Returns the port in use, or -1 when it could not be bound. Port 0 asks the system for a free
// one. SIGPIPE is ignored for the whole process, as writing to a client that has gone would
// otherwise end it.
int DevServer::start(int port) {
    // A server that already runs is left as it is, even if another port was asked for.
    if (http_) return port_;
    ::signal(SIGPIPE, SIG_IGN);
    http_ = std::make_unique<httplib::Server>();
    // A reply goes out at once, not held for the client's acknowledgement.
    http_->set_tcp_nodelay(true);
    // Enough workers for every transfer the game keeps in flight.
    http_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An earlier stop left this true, and pause would then return at once, ending delays and
        // stalls early.
        stopping_ = false;
    }

    // The control endpoints answer on loopback only.
    auto loopback = [](const httplib::Request& req) {
        // The last form is an IPv4 address as an IPv6 socket reports it.
        return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
    };
    http_->set_pre_routing_handler([this, loopback](const httplib::Request& req, httplib::Response& res) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (req.path.rfind("/_control/", 0) == 0) {
            if (loopback(req)) return httplib::Server::HandlerResponse::Unhandled;
            res.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        }
        // Every request but the control ones is recorded, whatever its path.
        record(req.target);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->Get("/_control/owners", [this](const httplib::Request&, httplib::Response& res) {
        std::string text;
        for (const auto& [id, owner] : owners()) text += std::to_string(id) + " " + owner + "\n";
        res.set_content(text, "text/plain");
    });
    auto control = [this](const httplib::Request& req, httplib::Response& res) {
        Control c;
        {
            // The control is copied out and called without the mutex, because it may use the
            // server's own methods, which lock the same mutex; a std::mutex must not be locked
            // twice by one thread.
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto it = controls_.find(req.matches[1].str()); it != controls_.end()) c = it->second;
        }
        if (!c) {
            res.status = 404;
            return;
        }
        int status = 200;
        const std::string body = c(req.method, req.body, &status);
        res.status = status;
        res.set_content(body, "text/plain");
    };
    http_->Get("/_control/log", [this](const httplib::Request&, httplib::Response& res) {
        std::string text;
        for (const std::string& line : requests()) text += line + "\n";
        res.set_content(text, "text/plain");
    });
    http_->Get("/_control/replies", [this](const httplib::Request&, httplib::Response& res) {
        std::string text;
        for (const ReplyRecord& r : replies()) text += r.line() + "\n";
        res.set_content(text, "text/plain");
    });
    http_->Post("/_control/script", [this](const httplib::Request& req, httplib::Response& res) {
        // Parsing with exceptions off yields a discarded value for bad text, which is answered
        // with status 400 instead of a throw.
        nlohmann::json doc = nlohmann::json::parse(req.body, nullptr, false);
        std::string error;
        if (doc.is_discarded()) error = "not JSON";
        if (error.empty() && loadScript(doc, &error)) {
            res.set_content("ok\n", "text/plain");
        } else {
            res.status = 400;
            res.set_content(error + "\n", "text/plain");
        }
    });
    http_->Post("/_control/clear", [this](const httplib::Request&, httplib::Response& res) {
        clear();
        res.set_content("ok\n", "text/plain");
    });

    // The library tries routes in the order they were added, so the fixed control names above come
    // before this pattern. The general folder route further down would match control and game
    // paths too and therefore has to stay last.
    http_->Get(R"(/_control/([a-z]+))", control);
    http_->Post(R"(/_control/([a-z]+))", control);
    auto game = [this](const httplib::Request& req, httplib::Response& res) {
        Request request;
        const std::string prefix = req.matches[1].str();
        request.endpoint = prefix == "main" ? Endpoint::Main : prefix == "login" ? Endpoint::Login : Endpoint::Game;
        request.target = req.target;
        size_t q = req.target.find('?');
        // The items come from the raw target, so handlers see the values as they were sent, still
        // encoded.
        if (q != std::string::npos) request.items = splitQuery(std::string_view(req.target).substr(q + 1));
        for (const auto& [k, v] : request.items) {
            // The first ActionID in whatever case decides the request's id; later ones are
            // ignored.
            if (sameNoCase(k, "ActionID")) {
                request.id = leadingInt(v);
                break;
            }
        }
        Fault fault;
        Reply reply = answer(request, fault);
        // The handler has already run by now, so its changes to the world stand even if the answer
        // arrives late, damaged or not at all.
        if (fault.delayMs > 0) pause(fault.delayMs);
        switch (fault.mode) {
            case FaultMode::Empty: reply.body.clear(); break;
            case FaultMode::Truncate:
                // The shortened body is sent with its own length, so the client gets a complete
                // HTTP answer with cut contents. A stalled reply, in contrast, announces more than
                // it sends.
                if (reply.body.size() > fault.keep) reply.body.resize(fault.keep);
                break;
            case FaultMode::Http500: reply.status = 500; break;
            case FaultMode::Close:
                // The null marks an answer that was not sent; the log counts it as an error.
                recordReply(request, nullptr);
                shutDownConnection(req.local_port, req.remote_port);
                return;
            case FaultMode::None: break;
        }
        // Logged after the fault was applied, so the log shows what the client was sent and not
        // what the handler returned.
        recordReply(request, &reply);
        send(reply, res);
    };
    http_->Get(R"(/(main|login|game)(/.*)?)", game);
    http_->Get(R"(/([A-Za-z0-9_]+)/([^?]*))", [this](const httplib::Request& req, httplib::Response& res) {
        PathHandler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto h = paths_.find(req.matches[1].str()); h != paths_.end()) handler = h->second;
        }
        if (!handler) {
            res.status = 404;
            return;
        }
        send(handler(req.matches[2].str()), res);
    });

    int bound = port == 0 ? http_->bind_to_any_port(kHost) : (http_->bind_to_port(kHost, port) ? port : -1);
    // Dropping the server after a failed bind lets start be tried again, since a set http_ means
    // running.
    if (bound <= 0) {
        http_.reset();
        return -1;
    }
    port_ = bound;
    // The socket is bound already, so the port is known before the thread listens. The wait that
    // follows is limited to 5000 rounds of a millisecond.
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a server that is already running.
    for (int i = 0; i < 5000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

// The order matters: the flag and the wake-up come first so that workers in a delay or a stall
// leave pause, as the join would otherwise wait for them. Resetting http_ afterwards allows a new
// start.
void DevServer::stop() {
    if (!http_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    http_->stop();
    if (thread_.joinable()) thread_.join();
    http_.reset();
    port_ = -1;
}

// While an owner is set, the first one to register an id keeps it; a second owner's handler is
// dropped and noted as a conflict. The same owner may replace its own handler. With no owner set,
// the handler is replaced without a check and owners_ stays as it was.
void DevServer::setHandler(int id, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!owner_.empty()) {
        auto held = owners_.find(id);
        if (held != owners_.end() && held->second != owner_) {
            conflicts_.push_back("request " + std::to_string(id) + " is " + held->second + "'s; " + owner_ +
                                 " registered it too");
            return;
        }
        owners_[id] = owner_;
    }
    handlers_[id] = std::move(handler);
}

void DevServer::setOwner(const std::string& owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    owner_ = owner;
}

// Wraps the handler an id has now, and is the way for a second owner to join in without a
// conflict: the owners then read like "first+second". The wrapper gets an empty Handler when
// nobody registered the id, so it must test before calling it.
void DevServer::extend(int id, const std::function<Handler(Handler owner)>& wrap) {
    // handler locks the mutex itself, so the lock below is taken only after it and wrap are done.
    Handler before = handler(id);
    Handler after = wrap(std::move(before));
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[id] = std::move(after);
    if (!owner_.empty()) {
        std::string& owner = owners_[id];
        owner = owner.empty() ? owner_ : owner + "+" + owner_;
    }
}

std::map<int, std::string> DevServer::owners() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return owners_;
}

std::vector<std::string> DevServer::conflicts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return conflicts_;
}

void DevServer::setGate(Gate gate) {
    std::lock_guard<std::mutex> lock(mutex_);
    gate_ = std::move(gate);
}

void DevServer::addControl(const std::string& name, Control control) {
    std::lock_guard<std::mutex> lock(mutex_);
    controls_[name] = std::move(control);
}

Handler DevServer::handler(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handlers_.find(id);
    return it == handlers_.end() ? Handler() : it->second;
}

void DevServer::setPathHandler(const std::string& folder, PathHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_[folder] = std::move(handler);
}

void DevServer::addScriptSection(const std::string& name, ScriptSection section, std::function<void()> reset) {
    std::lock_guard<std::mutex> lock(mutex_);
    sections_[name] = {std::move(section), std::move(reset)};
}

// Sends a reply whole when stallAfter is negative; otherwise it promises the full length and stops
// partway. With a body of 100 bytes and stallAfter 30, the client is told 100 and receives 30.
void DevServer::send(const Reply& reply, httplib::Response& res) {
    res.status = reply.status;
    if (reply.stallAfter < 0) {
        res.set_content(reply.body, "application/octet-stream");
        return;
    }
    // The whole length is announced, part of it sent, and then nothing.
    const std::string body = reply.body;
    const size_t sent = std::min(body.size(), static_cast<size_t>(reply.stallAfter));
    res.set_content_provider(body.size(), "application/octet-stream",
                             [this, body, sent](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The library calls this again with the new offset until the
                                 // length is reached. It may ask for more than the part to send,
                                 // so the write is cut at sent. The body is captured by value
                                 // because the reply may be gone by then.
                                 if (offset < sent) return sink.write(body.data() + offset, std::min(length, sent - offset));
                                 // Holds the connection open in steps of 50 ms until the client
                                 // leaves or the server stops; returning false then ends the
                                 // transfer unfinished.
                                 while (sink.is_writable() && pause(50)) {
                                 }
                                 return false;
                             });
}

void DevServer::script(int id, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripted_[id] = std::move(reply);
}

void DevServer::setFault(int id, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_[id] = fault;
}

// Forgets scripts, faults and both logs and resets the added sections, but keeps handlers, owners
// and conflicts. The resets are collected under the lock and run after it, so they may call the
// server.
void DevServer::clear() {
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        scripted_.clear();
        faults_.clear();
        log_.clear();
        replyLog_.clear();
        for (const auto& [name, section] : sections_)
            if (section.second) resets.push_back(section.second);
    }
    for (const auto& reset : resets) reset();
}

// Applies a script as a whole or not at all: replies and faults go into local maps and the
// sections hand back commits, and nothing is stored until all of them were accepted. It adds to
// earlier scripts, replacing only entries with the same id. Names that belong to no section are
// ignored.
bool DevServer::loadScript(const nlohmann::json& doc, std::string* error) {
    std::string why;
    std::map<int, Reply> replies;
    std::map<int, Fault> faults;
    bool ok = doc.is_object() ? readSection(doc, "replies", parseReply, replies, why) &&
                                    readSection(doc, "faults", parseFault, faults, why)
                              : (why = "the document is not an object", false);
    if (!ok) {
        if (error) *error = why;
        return false;
    }
    std::map<std::string, ScriptSection> sections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [name, section] : sections_) sections[name] = section.first;
    }
    std::vector<std::function<void()>> commits;
    for (const auto& [name, read] : sections) {
        if (!doc.contains(name)) continue;
        std::function<void()> commit;
        if (!read(doc[name], &commit, &why)) {
            if (error) *error = why + " in " + name;
            return false;
        }
        if (commit) commits.push_back(std::move(commit));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, reply] : replies) scripted_[id] = std::move(reply);
        for (auto& [id, fault] : faults) faults_[id] = fault;
    }
    // The commits run without the mutex, after the replies and faults are in place.
    for (auto& commit : commits) commit();
    return true;
}

std::vector<std::string> DevServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {log_.begin(), log_.end()};
}

std::vector<ReplyRecord> DevServer::replies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {replyLog_.begin(), replyLog_.end()};
}

// Trims both logs from the oldest end at once; a limit of 0 empties them and keeps them empty.
void DevServer::setLogLimit(size_t limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    logLimit_ = limit;
    while (log_.size() > logLimit_) log_.pop_front();
    while (replyLog_.size() > logLimit_) replyLog_.pop_front();
}

// Picks the answer in a fixed order: a scripted reply that is due, then the registered handler,
// then an error. The fault is looked up first, so it also applies to scripted replies and unknown
// ids.
Reply DevServer::answer(const Request& request, Fault& fault) {
    Handler handler;
    Gate gate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto f = faults_.find(request.id); f != faults_.end()) fault = f->second;
        if (auto s = scripted_.find(request.id); s != scripted_.end()) {
            // With after at 2, the first two requests count it down and go on to the handler, and
            // the third gets the scripted reply. It stays at 0 from then on, so later requests get
            // it too.
            if (s->second.after <= 0) return s->second;
            --s->second.after;
        }
        // Copied out so the handler runs unlocked. Several workers can therefore be inside the
        // same handler at once, and handlers must guard their own state.
        if (auto h = handlers_.find(request.id); h != handlers_.end()) handler = h->second;
        gate = gate_;
    }
    // The gate receives the handler and decides whether to call it; scripted replies and unknown
    // requests do not pass through it.
    if (handler) return gate ? gate(request, handler) : handler(request);
    Reply reply;
    reply.body = wire::errorReply(0, "Unknown request " + std::to_string(request.id) + "#0");
    return reply;
}

void DevServer::record(const std::string& target) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(target);
    while (log_.size() > logLimit_) log_.pop_front();
}

void DevServer::recordReply(const Request& request, const Reply* sent) {
    ReplyRecord r;
    r.id = request.id;
    r.target = request.target;
    // Starts as an error, so a request without a sent reply needs no further handling.
    r.error = true;
    if (sent) {
        const std::string& body = sent->body;
        // The id is the first two bytes, low byte first and signed: 0xED 0x03 gives 1005, while
        // 0xFF 0xFF gives -1 and counts as an error. A body too short for an id gives 0, which is
        // an error as well.
        const int replyId =
            body.size() >= 2 ? static_cast<int16_t>(static_cast<uint8_t>(body[0]) | (static_cast<uint8_t>(body[1]) << 8)) : 0;
        // A stalled answer never arrives whole.
        r.error = sent->status != 200 || sent->stallAfter >= 0 || replyId <= 0;
        // The fifth byte is taken as the result only from a good answer long enough to have one;
        // otherwise the record keeps its initial value.
        if (!r.error && body.size() > 4) r.result = static_cast<uint8_t>(body[4]);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    replyLog_.push_back(std::move(r));
    while (replyLog_.size() > logLimit_) replyLog_.pop_front();
}

// One line of the reply log: id, result or "-" when it is negative, state and target, such as
// "1774 0 ok /game?ActionID=1774".
std::string ReplyRecord::line() const {
    return std::to_string(id) + " " + (result < 0 ? std::string("-") : std::to_string(result)) + " " +
           (error ? "error" : "ok") + " " + target;
}

// Waits the given time and returns true, or returns false as soon as the server is stopping. The
// wait gives up the mutex, so other requests go on meanwhile, and the test of stopping_ keeps a
// chance wake-up from ending it early.
bool DevServer::pause(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

}  // namespace devserver
