#pragma once
// Requests answered by the devserver in process, and their replies read as
// the game reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ByteArray.h"
#include "tools/devserver/DevServer.h"

namespace devserver_test {

inline devserver::Request request(int id, std::vector<std::pair<std::string, std::string>> items) {
    devserver::Request r;
    r.endpoint = devserver::Endpoint::Game;
    r.id = id;
    r.items = std::move(items);
    return r;
}

// The reply's id and a reader of its body; 0 and null for a reply shorter
// than its header.
inline std::pair<int, std::unique_ptr<ByteArray>> split(const devserver::Reply& reply) {
    if (reply.body.size() < 4) return {0, nullptr};
    const int id = static_cast<int16_t>(static_cast<uint8_t>(reply.body[0]) | (static_cast<uint8_t>(reply.body[1]) << 8));
    const std::string body = reply.body.substr(4);
    auto b = std::make_unique<ByteArray>(static_cast<unsigned>(body.size()) + 1);
    b->copy(body.data(), static_cast<int>(body.size()));
    return {id, std::move(b)};
}

}  // namespace devserver_test
