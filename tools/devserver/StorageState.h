#pragma once
// The storage side of the player's state in the devserver's world: the
// storage slots and their price, the equipment and items in them, the
// heroes with their souls, the gems, the manuals, and the cards the pickers
// fill. Read from the "storage" and "cards" objects of player.json; every
// successful request changes it, so answers follow each other coherently (a
// bought slot shows in the next 1010, a rename and the gold in the next
// 1005). Refusals (gold short, storage full, a wrong state) are result 1
// with a message.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"

namespace devserver {

class World;

class StorageState {
public:
    using Now = std::function<int64_t()>;  // seconds since the epoch

    // Reads player.json of folder; false with a reason when the file or its
    // storage object is missing. The world's catalogues are read at once.
    bool load(const std::string& folder, const World& world, std::string* error);
    // The clock of the unbinding countdowns (the system clock by default).
    void setClock(Now now);

    // Registers 1003, 1007, 1010, 1026, 1027, 1045, 1046, 1120, 1230, 1231,
    // 1700, 1701, 1710, 2013, 4002, 4006 and 4010, leaving another player's
    // cards (1045) and wearing from elsewhere than a picker (1046 beyond
    // OpType 1 and 2) to the handlers registered before it; and wraps the
    // 1005 handler registered before it: the summary then shows the
    // storage's rename and gold. The state must outlive the server's use.
    void install(DevServer& server);

    // The answer to one of the requests above (a refusal for another id).
    Reply answer(const Request& r);

    // What the storage holds now, as player.json spells it.
    nlohmann::json storage() const;
    std::string nickname() const;
    int64_t goldDelta() const;

private:
    Reply summary(const Request& r) const;
    // The player's gold: the summary's plus what storage spent and gained.
    int64_t gold(const Request& r) const;
    Reply dispatch(const Request& r, int64_t gold);
    // One handler per request, called under the lock.
    Reply items(const Request& r);                 // 1010
    Reply heroes() const;                          // 1026
    Reply manuals() const;                         // 1700
    Reply gemList() const;                         // 1230
    Reply slotPrice(const Request& r) const;       // 1003
    Reply buySlots(const Request& r, int64_t gold);  // 1007
    Reply wear(const Request& r);                  // 1046
    Reply wearManual(const Request& r);            // 1701
    Reply putHero(const Request& r);               // 1027
    Reply bind(const Request& r);                  // 1120
    Reply showOff(const Request& r);               // 2013
    Reply use(const Request& r);                   // 4002
    Reply sell(const Request& r);                  // 4006
    Reply dismiss(const Request& r);               // 4010
    Reply compose(const Request& r);               // 1231
    Reply cards();                                 // 1045
    Reply cardSkills() const;                      // 1710
    // An unbinding whose time is up waits to be received.
    void settle(nlohmann::json& equip);
    const nlohmann::json& item(int itemId) const;
    const nlohmann::json& general(int generalId) const;
    int saleValue(int itemId) const;
    bool inBattle(int generalId) const;
    int levelOf(int generalId) const;
    nlohmann::json* card(int cardId);
    // An item stack of the storage, or souls of a hero, by item id.
    struct Held {
        nlohmann::json* list = nullptr;
        nlohmann::json* entry = nullptr;
        bool soul = false;
    };
    Held held(int itemId);
    void addHero(int generalId);
    std::string newStorageId(char prefix);
    int64_t now() const { return now_ ? now_() : 0; }

    mutable std::mutex mutex_;
    Now now_;
    Handler summary_;                   // the 1005 handler installed before this state
    std::map<int, Handler> previous_;   // the handlers of its ids installed before it
    nlohmann::json storage_;
    nlohmann::json cards_;
    std::string nickname_;  // empty until a rename
    int32_t lordId_ = 0;
    int64_t goldDelta_ = 0;
    int nextId_ = 1;  // storage ids of new entries
    std::map<int, nlohmann::json> items_;     // catalogue 7009 by id
    std::map<int, nlohmann::json> gifts_;     // gift packs of 7009 by id
    std::map<int, nlohmann::json> generals_;  // 7013 by id
    std::map<int, nlohmann::json> gems_;      // 7066 by shop id
    std::map<int, nlohmann::json> equipDefs_;  // 7010 by id
    std::map<int, nlohmann::json> methods_;   // 7029 by id
};

}  // namespace devserver
