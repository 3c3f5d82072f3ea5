#pragma once
// Small pieces the devserver's handlers share: a framed data reply, the
// decoding of a query value and the fields of the world's JSON objects with
// their fallbacks.
#include <cctype>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

namespace devserver {

inline Reply dataReply(int id, const std::string& body) {
    return Reply{200, wire::replyBody(static_cast<int16_t>(id), body)};
}

// %XX escapes and '+' of a query value as the game encodes its texts.
inline std::string percentDecoded(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

inline int intOr(const nlohmann::json& object, const char* key, int fallback) {
    return object.contains(key) && object[key].is_number_integer() ? object[key].get<int>() : fallback;
}

inline std::string textOr(const nlohmann::json& object, const char* key) {
    return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
}

}  // namespace devserver
