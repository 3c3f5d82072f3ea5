#pragma once
// The one-to-one message boards of the devserver: a board per player the
// player writes to (a friend, another account's role or customer service),
// kept in the player's record ("messages": "boards") and seeded from
// messages.json of the world folder. 2007 pages a board, newest first; 2008
// on channel 0 posts to it (and to the other account's board when the other
// side is an account's role). Refusals are result 1 with a message.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class MessageBoards : public PlayerUser {
public:
    static constexpr int kBoardChannel = 0;
    static constexpr size_t kMaxLength = 100;  // characters

    // Reads messages.json (the seed boards), versions.json (the customer
    // service's user id) and social.json (the other players' heads) of folder.
    bool load(const std::string& folder, std::string* error);
    // The record of the account playing a role id (null when none does).
    void linkAccounts(std::function<nlohmann::json*(int32_t roleId)> recordOfRole) {
        recordOfRole_ = std::move(recordOfRole);
    }
    void setClock(std::function<int64_t()> nowSeconds) { clock_ = std::move(nowSeconds); }

    // Registers 2007.
    void install(DevServer& server);
    // 2008 on the board channel (others are not the boards').
    Reply post(const Request& r);
    Reply page(const Request& r);

    int32_t gmUserId() const { return gmUserId_; }

    // Characters of a UTF-8 text.
    static size_t characters(const std::string& text);
    // A message's stamp ("12-27 09:30") of a time in seconds, in UTC.
    static std::string stampAt(int64_t seconds);

private:
    nlohmann::json& board(nlohmann::json& record, int32_t other);

    nlohmann::json seed_ = nlohmann::json::array();
    nlohmann::json gmSeed_ = nlohmann::json::array();
    std::string gmHead_;
    int32_t gmUserId_ = 1373721;
    std::map<int32_t, std::string> heads_;  // user id -> head picture
    std::function<nlohmann::json*(int32_t)> recordOfRole_;
    std::function<int64_t()> clock_;
};

}  // namespace devserver
