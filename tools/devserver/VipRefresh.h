#pragma once
// The player's VIP and top-up state (1102, game endpoint): the VIP level
// follows what the player has topped up, against the cumulative amounts of
// the world's table 7062; the month cards, the packages to offer and the
// gift-pack states come with it. Nothing is ever credited by a request: the
// store's notice is the control endpoint "vip" ({"account", "topUp"}), which
// adds to what was topped up. Also the recharge activity (1106, its tiers
// claimed with 1107), the order before a month-card payment (30010, pay
// endpoint), the payment-method window's requests (30005 to 30008) and
// the VIP gift packs, bought with 5001 (an extension of the
// shops' 5001: any other shop id is the mall's). The state lives in the
// player record ("recharge"); the activity, the display list and the
// month-card list come from the world's recharge.json.
#include <string>

#include <nlohmann/json.hpp>

#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
class World;
struct Request;
struct Reply;

class VipRefresh : public PlayerUser {
public:
    // Reads recharge.json of folder; false with a reason when it is missing.
    bool load(const std::string& folder, const World& world, std::string* error);
    // Registers 1102, 1106, 1107 and 30010, extends 5001 and adds the
    // control "vip"; this object must outlive the server's use of them.
    void install(DevServer& server);
    // The 1102 reply body of the current player, without the reply header.
    std::string body() const;

    Reply activity() const;                    // 1106
    Reply claimTier(const Request& request);   // 1107
    Reply order(const Request& request) const;  // 30010
    // The payment-method window's 30005 (page), 30006 (card payment),
    // 30007 (binding state or unbinding) and 30008 (phone card).
    Reply payMethod(const Request& request);
    // 5001 for a VIP gift pack; false (not answered) for another shop id.
    bool buyGiftPack(const Request& request, Reply* reply);
    // The store's notice: amount more topped up by account.
    bool topUp(const std::string& account, int amount);

private:
    int toppedUp() const;
    int levelOf(int toppedUp) const;
    nlohmann::json& state() const;

    const World* world_ = nullptr;
    nlohmann::json recharge_;
};

}  // namespace devserver
