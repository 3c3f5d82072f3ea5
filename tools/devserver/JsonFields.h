#pragma once
// Reading the world files' records: a missing or mistyped field reads as its
// fallback, never throws. And the data, result and refusal replies, the
// random tokens the servers give out and the states' default clock.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

namespace devserver::fields {

inline int intOf(const nlohmann::json& object, const char* key, int fallback = 0) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer()
               ? object[key].get<int>()
               : fallback;
}

inline int64_t int64Of(const nlohmann::json& object, const char* key, int64_t fallback = 0) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer()
               ? object[key].get<int64_t>()
               : fallback;
}

inline std::string textOf(const nlohmann::json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string()
               ? object[key].get<std::string>()
               : std::string();
}

inline const nlohmann::json& objectOf(const nlohmann::json& object, const char* key) {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    return object.is_object() && object.contains(key) && object[key].is_object() ? object[key] : kEmpty;
}

inline const nlohmann::json& listOf(const nlohmann::json& object, const char* key) {
    static const nlohmann::json kEmpty = nlohmann::json::array();
    return object.is_object() && object.contains(key) && object[key].is_array() ? object[key] : kEmpty;
}

inline Reply data(int id, const std::string& body) {
    return Reply{200, wire::replyBody(static_cast<int16_t>(id), body)};
}

// Seconds since the epoch on the system clock, the states' default clock.
inline int64_t systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An error reply with its code. The text starts with a full-width bracket:
// the game shows an error text from its first character outside printable
// ASCII. Code 10 sends the game back to its login.
inline Reply refused(const std::string& text, int code) {
    return Reply{200, wire::errorReply(0, "【" + text + "】#" + std::to_string(code))};
}

// 16 hexadecimal digits.
inline std::string randomToken() {
    static std::mutex m;
    static std::mt19937_64 rng{std::random_device{}()};
    std::lock_guard<std::mutex> lock(m);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(rng()));
    return text;
}

// A result reply's start: the result byte and the message; the caller adds the rest.
inline wire::WireWriter result(uint8_t code, const std::string& message) {
    wire::WireWriter w;
    w.u8(code).wstr(message);
    return w;
}

// Reply `id` refused: result 1 and the message.
inline Reply resultRefusal(int id, const std::string& message) { return data(id, result(1, message).bytes()); }

// A request item as a number; 0 when absent or no number.
inline int numberItem(const Request& r, const char* key) { return std::atoi(r.value(key).c_str()); }

}  // namespace devserver::fields
