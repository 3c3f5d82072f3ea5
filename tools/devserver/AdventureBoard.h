#pragma once
// The dice-board adventure of the devserver, set by adventure.json over the
// maps of table 7215: the player's board state in the record ("ordeal": map,
// cell, progress, lucky dice, guide flag, the rolls made and the last event).
// 1414 answers the state; 1413 throws (a die seeded per record, the faces
// the tutorial asks, or a lucky die), pays the strength, walks the map's
// cells in table order and answers the event of the cell where the hero
// stops (its cell type); 1415 gives the gift at 100 % and moves to the next
// map; 1412 answers the board's quiz from table 7211; 1411 turns the board's
// lucky cards. Refusals change nothing.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class AdventureBoard : public PlayerUser {
public:
    bool load(const std::string& folder, const World& world, std::string* error);
    // Registers 1411 to 1415.
    void install(DevServer& server);

    Reply state();                    // 1414
    Reply roll(const Request& r);     // 1413
    Reply gift();                     // 1415
    Reply answer(const Request& r);   // 1412
    Reply turn(const Request& r);     // 1411

    // The event type of a cell type (the type itself; 0 for none).
    static int eventOf(int cellType) { return cellType; }
    // The face of the record's n-th seeded throw, 1 to 6.
    static int seededFace(int seed, int n);

private:
    nlohmann::json& board();
    const nlohmann::json* map(int mapTypeId) const;
    const nlohmann::json* metPlayer(int n) const;
    std::string stateBody();

    nlohmann::json config_ = nlohmann::json::object();
    nlohmann::json maps_ = nlohmann::json::array();       // 7215
    nlohmann::json questions_ = nlohmann::json::array();  // 7211
    nlohmann::json players_ = nlohmann::json::array();    // social.json's
};

}  // namespace devserver
