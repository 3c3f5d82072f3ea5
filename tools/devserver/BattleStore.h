#pragma once
// Every fight's record in the devserver's world, kept under its guid: the
// stages' battles, the other players' strategies, the social world's
// reports and fights. 3010 answers from here alone; a fight fought again
// replaces its record. The oldest records go once the store holds its limit.
// The fights fought are the world's state (saved with the players); the
// records the world folder gives are kept again at every load.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/DevServer.h"

namespace devserver {

class BattleStore {
public:
    static constexpr size_t kLimit = 5000;
    static constexpr size_t kSavedFights = 300;  // the newest fights fought the save keeps

    // The answer 3010 gives for guid from now on (a data reply of a record,
    // or a refusal).
    void keep(const std::string& guid, Reply reply);
    // A 3010 data reply of body.
    void keepRecord(const std::string& guid, const std::string& body);
    // A 3010 data reply of a fight just fought: kept in the save too.
    void keepFoughtRecord(const std::string& guid, const std::string& body);
    // Any reply of a fight just fought, kept under guid as it stands (a
    // team fight's answer, replayed whole); kept in the save too.
    void keepFoughtReply(const std::string& guid, Reply reply);
    // The reply kept under guid; false when there is none.
    bool find(const std::string& guid, Reply* out) const;
    // The 3010 reply of a fight: its grade and its full record.
    void keepFought(const std::string& guid, int8_t grade, const BattleRecord& record);
    // Called after a fight is kept (the save marks the world changed).
    void onFought(std::function<void()> changed) { changed_ = std::move(changed); }
    // The fights fought, oldest first, as the save keeps them; restore
    // keeps them again (over the world's records of the same guid).
    nlohmann::json saved() const;
    void restore(const nlohmann::json& fights);
    bool has(const std::string& guid) const;
    // 3010: the record kept under the Guid item (percent-decoded).
    Reply answer(const Request& r) const;
    // Registers 3010; the store must outlive the server's use of it.
    void install(DevServer& server);

private:
    void put(const std::string& guid, Reply reply, bool fought);

    mutable std::mutex mutex_;
    std::set<std::string> fought_;
    std::function<void()> changed_;
    std::map<std::string, Reply> records_;
    std::deque<std::string> order_;  // guids, oldest first
};

}  // namespace devserver
