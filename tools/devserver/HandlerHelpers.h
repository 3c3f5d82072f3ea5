#pragma once
// What the world's handlers share: members of the world files read without
// exceptions (a missing member or one of another kind gives the fallback),
// request items as numbers, and the two kinds of reply.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

namespace devserver {

inline int intOf(const nlohmann::json& object, const char* key, int fallback = 0) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer()
               ? object[key].get<int>()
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

inline int intParam(const Request& request, const char* key) {
    return std::atoi(request.value(key).c_str());
}

// A data reply of id with body.
inline Reply data(int id, const std::string& body) {
    return Reply{200, wire::replyBody(static_cast<int16_t>(id), body)};
}

// An error reply whose message the game shows as a tip.
inline Reply unknown(const char* what) {
    return Reply{200, wire::errorReply(0, std::string(what) + "#0")};
}

}  // namespace devserver
