#pragma once
// Small pieces the devserver's handlers share: a framed data reply and the
// fields of the world's JSON objects with their fallbacks.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

namespace devserver {

inline Reply dataReply(int id, const std::string& body) {
    return Reply{200, wire::replyBody(static_cast<int16_t>(id), body)};
}

inline int intOr(const nlohmann::json& object, const char* key, int fallback) {
    return object.contains(key) && object[key].is_number_integer() ? object[key].get<int>() : fallback;
}

inline std::string textOr(const nlohmann::json& object, const char* key) {
    return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
}

}  // namespace devserver
