#pragma once
// Each account's place in the tutorial. The guides are those of the world's
// guide-text table, in its order; a new account starts at the first (one the world
// already knows as a player, when told so, past the last: 0). Request
// 1071 (type 1 and a guide id) names the guide after that one (0 after the
// last) and moves the account there; the summary 1005 carries the account's
// current guide. Both need the session of a role login.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

class DevServer;
class World;
struct Request;
struct Reply;

class GuideProgress {
public:
    // The account of a session id, empty when there is none.
    using AccountOf = std::function<std::string(const std::string& sessionId)>;
    // The summary object of an account's player, as player.json gives it.
    using Summary = std::function<nlohmann::json(const std::string& account)>;

    void load(const World& world);
    // Registers 1071 and 1005 (replacing the city state's, whose summary it
    // answers with the account's guide); this object must outlive the
    // server's use of them.
    // Without a veteran test every account starts at the first guide.
    using Veteran = std::function<bool(const std::string& account)>;
    void install(DevServer& server, AccountOf accountOf, Summary summary, Veteran veteran = {});
    // Keeps each account's guide in its player record ("progress": "guide")
    // instead of this object, so the world's save keeps it.
    using Record = std::function<nlohmann::json&(const std::string& account)>;
    void keepIn(Record record);
    // The same, calling changed after each guide written into a record.
    void keepIn(Record record, std::function<void()> changed);

    const std::vector<int16_t>& guides() const { return guides_; }
    int16_t current(const std::string& account);
    // A new role's account starts again at the first guide.
    void restart(const std::string& account);
    // The guide after guideId, 0 after the last; -1 for an id not listed.
    int16_t next(int16_t guideId) const;

    Reply advance(const Request& request);        // 1071
    Reply summaryReply(const Request& request);   // 1005

private:
    std::vector<int16_t> guides_;
    AccountOf accountOf_;
    Summary summary_;
    Veteran veteran_;
    std::mutex mutex_;
    std::map<std::string, int16_t> progress_;  // account -> current guide
    Record record_;
    std::function<void()> changed_;
    void set(const std::string& account, int16_t guide);  // under mutex_
};

}  // namespace devserver
