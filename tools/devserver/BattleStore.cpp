#include "tools/devserver/BattleStore.h"

#include <algorithm>
#include <utility>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

void BattleStore::keep(const std::string& guid, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(guid);
    if (it != records_.end()) {
        it->second = std::move(reply);
        return;
    }
    if (records_.size() >= kLimit && !order_.empty()) {
        records_.erase(order_.front());
        order_.pop_front();
    }
    records_.emplace(guid, std::move(reply));
    order_.push_back(guid);
}

void BattleStore::keepRecord(const std::string& guid, const std::string& body) {
    keep(guid, fields::data(3010, body));
}

void BattleStore::keepFought(const std::string& guid, int8_t grade, const BattleRecord& record) {
    wire::WireWriter w;
    w.i8(1).wstr("").i8(grade);
    writeBattleRecord(w, record, false, false);
    keepRecord(guid, w.bytes());
}

bool BattleStore::has(const std::string& guid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.count(guid) != 0;
}

Reply BattleStore::answer(const Request& r) const {
    const std::string guid = percentDecoded(r.value("Guid"));
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(guid);
    return it != records_.end() ? it->second : Reply{200, wire::errorReply(0, "Unknown battle#0")};
}

void BattleStore::install(DevServer& server) {
    server.setHandler(3010, [this](const Request& r) { return answer(r); });
}

}  // namespace devserver
