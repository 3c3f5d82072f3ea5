#pragma once
// The chat of the devserver: one list of messages the whole world shares
// (every account reads and writes it), seeded from the "chat" of
// messages.json and the city's ticker lines of player.json. 2010 pages a
// channel newest first: 21 the team, 1 the all-server channel, 22 the public
// feed of both (the city's ticker reads its first line); 2008 on channel 1
// posts there. 3041 answers a posted battle with the record the battle store
// keeps for 3010, body only. Refusals are result 1 with a message. The
// messages posted are the world's state: the save keeps the newest of them.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/BattleStore.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class ChatChannels : public PlayerUser {
public:
    static constexpr int kTeam = 21;
    static constexpr int kAllServer = 1;
    static constexpr int kFeed = 22;
    static constexpr size_t kMaxLength = 60;  // characters
    static constexpr size_t kSavedPosts = 200;  // the newest posts the save keeps

    bool load(const std::string& folder, std::string* error);
    void setClock(std::function<int64_t()> nowSeconds) { clock_ = std::move(nowSeconds); }
    // Registers 2010 and 3041; battles must outlive the server's use.
    void install(DevServer& server, const BattleStore& battles);
    Reply page(const Request& r);
    // 2008 on the all-server channel.
    Reply post(const Request& r);
    // The posted messages, oldest first, as the save keeps them; restore
    // adds them after the world's own (call it once, after load).
    nlohmann::json saved() const;
    void restore(const nlohmann::json& posts);

private:
    Reply replay(const Request& r, const BattleStore& battles);

    nlohmann::json messages_ = nlohmann::json::array();  // oldest first
    std::function<int64_t()> clock_;
};

}  // namespace devserver
