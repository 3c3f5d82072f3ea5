/*
 * Prices and ends cool-downs for features that register callbacks under a number. A request is
 * answered under the players' lock: the handler is looked up, asked for the seconds left, and the
 * price follows from that. Paying takes the same path, then charges the player and calls the end
 * callback.
 */
#include "tools/devserver/SpeedUps.h"

#include <algorithm>
#include <cstdlib>

#include "support/WireWriter.h"

#include "tools/devserver/JsonFields.h"

namespace devserver {

namespace {

using namespace fields;

constexpr int kAsk = 1;
constexpr int kPay = 2;

int intParam(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

}  // namespace

bool SpeedUps::add(int kind, Kind handler, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kinds_.count(kind) || !handler.left || !handler.end) {
        if (error) *error = "speed-up kind " + std::to_string(kind) + " is registered already or incomplete";
        return false;
    }
    kinds_[kind] = std::move(handler);
    return true;
}

void SpeedUps::install(DevServer& server) {
    server.setHandler(1017, [this](const Request& r) { return answer(r); });
}

Reply SpeedUps::answer(const Request& r) {
    auto players = this->players().lock();
    const int op = intParam(r, "Optype");
    const int kind = intParam(r, "ColdTimeType");
    const int listId = intParam(r, "ColdListId");
    Kind handler;
    {
        // This mutex guards the map alone. The handler is copied out, so its callbacks run after
        // the mutex is released.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = kinds_.find(kind);
        if (it == kinds_.end()) return data(1017, result(1, "This cool-down cannot be sped up.").bytes());
        handler = it->second;
    }
    const int64_t left = std::max<int64_t>(0, handler.left(listId));
    if (left == 0) return data(1017, result(1, "This cool-down is over.").bytes());
    // A started minute counts in full: 61 seconds give (61 + 59) / 60 = 2 minutes, 60 seconds give
    // 1.
    const int64_t price = (left + 59) / 60 * handler.pricePerMinute;
    if (op != kAsk && op != kPay) return data(1017, result(1, "Unknown speed-up.").bytes());
    if (op == kPay) {
        Players::Bundle cost;
        cost.currencies["resource"] = price;
        // Payment comes first, so a refused one leaves the cool-down running.
        if (!this->players().pay(player(), cost)) return data(1017, result(1, "Not enough flowers.").bytes());
        handler.end(listId);
    }
    wire::WireWriter w = result(0, "");
    w.u8(static_cast<uint8_t>(kind)).u8(static_cast<uint8_t>(listId)).i32(op == kPay ? 0 : static_cast<int32_t>(left));
    w.u8(0).i32(static_cast<int32_t>(price)).u8(op == kAsk ? 1 : 0).u8(0);
    return data(1017, w.bytes());
}

}  // namespace devserver
