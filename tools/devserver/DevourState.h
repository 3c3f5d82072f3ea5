#pragma once
// Hero devouring in the devserver's world: the successors and the heroes
// that may be devoured (1202), the successor's level after a devouring
// (1204) and the devouring itself (1203). A hero is the player's storage
// entry and, when it stands on a card slot, that card too: both carry its
// level and experience. Devourable are the heroes above level one that no
// formation holds; a devoured hero goes back to level one and returns ZEV
// coins through the players' one trade. Refusals are result 1 with a message.
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class DevourState : public PlayerUser {
public:
    static constexpr int kCoinsPerLevel = 2;  // ZEV coins returned per level above one

    void load(const World& world);
    // Registers 1202, 1203 and 1204.
    void install(DevServer& server);

private:
    struct Hero {
        int generalId = 0;
        nlohmann::json* stored = nullptr;  // the storage entry, if any
        nlohmann::json* card = nullptr;    // the card slot holding it, if any
    };
    Reply lists();                     // 1202
    Reply devour(const Request& r);    // 1203
    Reply preview(const Request& r);   // 1204
    // The player's heroes: the card slots' first, then the rest of the storage.
    std::vector<Hero> heroes() const;
    Hero find(int generalId) const;
    bool devourable(const Hero& h) const;
    static int levelOf(const Hero& h);
    static int expOf(const Hero& h);
    static void set(const Hero& h, int level, int exp);
    // Experience the hero gives when devoured: all it gathered above level one.
    static int given(const Hero& h);
    // The level and experience after gaining exp.
    static std::pair<int, int> grown(int level, int exp, int gained);
    std::string entry(const Hero& h) const;

    std::map<int, nlohmann::json> generals_;  // 7013 by id
};

}  // namespace devserver
