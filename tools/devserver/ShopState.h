#pragma once
// The player's shops in the devserver's world: the mall's goods by sort,
// the gem exchange and the spirit shop with its renewal timer. Started from
// shops.json of the world folder and kept in the player's record; prices
// come from the world's item catalogue, and a purchase pays and puts what
// it buys into the storage in one trade (see Players), so it shows in the
// next answers (1010, 1230 and 1005).
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/Players.h"

namespace devserver {

class CityState;
class DevServer;
class World;
struct Request;
struct Reply;

// One of a catalogue item bought at its catalogue price (gold or ZEV coins
// by its currency) into the storage in one trade: empty when done, else the
// refusal's message (nothing changed).
std::string buyOneAtCataloguePrice(Players& players, nlohmann::json& player, const nlohmann::json& item);

class ShopState : public PlayerUser {
public:
    static constexpr int32_t kUnlimited = 9998;  // purchases left above this have no limit

    // Reads shops.json of folder; false with a reason when it is missing.
    // The world and the city state must outlive this state.
    bool load(const std::string& folder, const World& world, CityState& city, std::string* error);

    // Registers 3701, 3702, 3703, 5001, 5005, 5006 and 5008. The state must
    // outlive the server's use of them.
    void install(DevServer& server);

    Reply goods(const Request& r) const;      // 5008
    Reply buy(const Request& r);              // 5001
    Reply gemStore() const;                   // 5005
    Reply exchangeGem(const Request& r);      // 5006
    Reply spiritShop();                       // 3701
    Reply buySpiritGoods(const Request& r);   // 3702
    Reply renewSpiritShop();                  // 3703

private:
    const nlohmann::json* catalogueItem(int id) const;
    // Starts the renewal countdown, or renews the goods when it has run out.
    void keepSpiritShopFresh();
    void renewSpiritGoods();
    // The player's side of the shops (what is left to buy, the exchange
    // material, the spirit goods and their renewal), started from the world's.
    nlohmann::json& state_() const;

    const World* world_ = nullptr;
    CityState* city_ = nullptr;
    nlohmann::json shops_;  // shops.json
    nlohmann::json freshSpiritGoods_;
};

}  // namespace devserver
