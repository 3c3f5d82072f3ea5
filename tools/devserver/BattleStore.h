#pragma once
// Every fight's record in the devserver's world, kept under its guid: the
// stages' battles, the other players' strategies, the social world's
// reports and fights. 3010 answers from here alone; a fight fought again
// replaces its record. The oldest records go once the store holds its limit.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "tools/devserver/BattleRecordWriter.h"
#include "tools/devserver/DevServer.h"

namespace devserver {

class BattleStore {
public:
    static constexpr size_t kLimit = 5000;

    // The answer 3010 gives for guid from now on (a data reply of a record,
    // or a refusal).
    void keep(const std::string& guid, Reply reply);
    // A 3010 data reply of body.
    void keepRecord(const std::string& guid, const std::string& body);
    // The 3010 reply of a fight: its grade and its full record.
    void keepFought(const std::string& guid, int8_t grade, const BattleRecord& record);
    bool has(const std::string& guid) const;
    // 3010: the record kept under the Guid item (percent-decoded).
    Reply answer(const Request& r) const;
    // Registers 3010; the store must outlive the server's use of it.
    void install(DevServer& server);

private:
    mutable std::mutex mutex_;
    std::map<std::string, Reply> records_;
    std::deque<std::string> order_;  // guids, oldest first
};

}  // namespace devserver
