/*
 * Holds finished replies in memory by guid and turns the fought ones into JSON and back for the
 * save. put is the one place that adds or removes entries, and it keeps three members in step
 * under the mutex: the replies, their age order and the set of fought guids. The keep functions
 * differ in how they build the reply, whether they mark it fought and whether they call the change
 * callback.
 */
#include "tools/devserver/BattleStore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

namespace {

// A reply body as the save's text: two hex digits a byte.
std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The byte is unsigned so that the shift cannot give a negative index: 0xaf becomes 10 and 15,
    // written "af".
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// Upper case counts as no digit, which matches what hexOf writes.
int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Empty when text is not an even run of hex digits.
std::string bytesOf(const std::string& text) {
    if (text.size() % 2 != 0) return {};
    std::string out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

}  // namespace

void BattleStore::put(const std::string& guid, Reply reply, bool fought) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The mark follows the latest put, so a plain keep over a fought guid takes that fight out of
    // the save.
    if (fought) fought_.insert(guid);
    else fought_.erase(guid);
    auto it = records_.find(guid);
    // A replaced reply keeps its old place in order_, so each guid stands there once and its age
    // counts from the first keep.
    if (it != records_.end()) {
        it->second = std::move(reply);
        return;
    }
    if (records_.size() >= kLimit && !order_.empty()) {
        records_.erase(order_.front());
        fought_.erase(order_.front());
        order_.pop_front();
    }
    records_.emplace(guid, std::move(reply));
    order_.push_back(guid);
}

void BattleStore::keep(const std::string& guid, Reply reply) {
    put(guid, std::move(reply), false);
}

void BattleStore::keepRecord(const std::string& guid, const std::string& body) {
    keep(guid, fields::data(3010, body));
}

void BattleStore::keepFoughtRecord(const std::string& guid, const std::string& body) {
    put(guid, fields::data(3010, body), true);
    // put has released the mutex by now, so the callback may call saved() without locking it
    // twice.
    if (changed_) changed_();
}

void BattleStore::keepFoughtReply(const std::string& guid, Reply reply) {
    put(guid, std::move(reply), true);
    if (changed_) changed_();
}

bool BattleStore::find(const std::string& guid, Reply* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(guid);
    if (it == records_.end()) return false;
    if (out) *out = it->second;
    return true;
}

void BattleStore::keepFought(const std::string& guid, int8_t grade, const BattleRecord& record) {
    wire::WireWriter w;
    w.i8(1).wstr("").i8(grade);
    writeBattleRecord(w, record, false, false);
    keepFoughtRecord(guid, w.bytes());
}

nlohmann::json BattleStore::saved() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointers lead into order_ and hold only under the lock. Collecting runs from the newest
    // back to the limit; the second loop reverses that, so restore rebuilds the same age order.
    std::vector<const std::string*> newest;
    for (auto g = order_.rbegin(); g != order_.rend() && newest.size() < kSavedFights; ++g)
        if (fought_.count(*g) && records_.count(*g)) newest.push_back(&*g);
    nlohmann::json out = nlohmann::json::array();
    for (auto g = newest.rbegin(); g != newest.rend(); ++g) {
        const Reply& r = records_.at(**g);
        out.push_back({{"guid", **g}, {"status", r.status}, {"body", hexOf(r.body)}});
    }
    return out;
}

void BattleStore::restore(const nlohmann::json& fights) {
    if (!fights.is_array()) return;
    for (const nlohmann::json& f : fights) {
        const std::string guid = fields::textOf(f, "guid");
        Reply reply;
        reply.status = fields::intOf(f, "status", 200);
        reply.body = bytesOf(fields::textOf(f, "body"));
        // Entries without a guid or a readable body are skipped. Calling put directly leaves the
        // change callback silent during a restore.
        if (!guid.empty() && !reply.body.empty()) put(guid, std::move(reply), true);
    }
}

bool BattleStore::has(const std::string& guid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.count(guid) != 0;
}

Reply BattleStore::answer(const Request& r) const {
    const std::string guid = percentDecoded(r.value("Guid"));
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(guid);
    // An unknown guid still answers with status 200; the refusal is in the body.
    return it != records_.end() ? it->second : Reply{200, wire::errorReply(0, "Unknown battle#0")};
}

void BattleStore::install(DevServer& server) {
    server.setHandler(3010, [this](const Request& r) { return answer(r); });
}

}  // namespace devserver
