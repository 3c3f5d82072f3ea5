#pragma once
// Reading the world files' records: a missing or mistyped field reads as its
// fallback, never throws. And the data reply of a body.
#include <nlohmann/json.hpp>
#include <string>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

namespace devserver::fields {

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

inline Reply data(int id, const std::string& body) {
    return Reply{200, wire::replyBody(static_cast<int16_t>(id), body)};
}

}  // namespace devserver::fields
