#pragma once
// The storage side of the player's state in the devserver's world: the
// storage slots and their price, the equipment and items in them, the
// heroes with their souls, the gems, the manuals, and the cards the pickers
// fill. Kept in the player's record ("storage", "cards", the summary's gold
// and name; see Players); every successful request changes it, so answers
// follow each other coherently (a bought slot shows in the next 1010, a
// rename and the gold in the next 1005). Refusals (gold short, storage full, a wrong state) are result 1
// with a message.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/Players.h"

namespace devserver {

class World;

class StorageState : public PlayerUser {
public:
    using Now = std::function<int64_t()>;  // seconds since the epoch

    // Takes player.json of folder as the players read it; false with a reason
    // when the file or its storage object is missing. The world's catalogues are read at once.
    bool load(const std::string& folder, const World& world, std::string* error);
    // The clock of the unbinding countdowns (the system clock by default).
    void setClock(Now now);

    // Registers 1003, 1007, 1010, 1026, 1027, 1045, 1046 (all its ops), 1120,
    // 1230, 1231, 1700, 1701, 1710, 2013, 4002, 4006 and 4010; another
    // player's cards (1045 with a DefUserId) go to otherCards. The state
    // must outlive the server's use.
    void install(DevServer& server, Handler otherCards = {});

    // The answer to one of the requests above (a refusal for another id).
    Reply answer(const Request& r);

    // What the storage holds now, as player.json spells it; the player's
    // name; the gold gained (or spent, below 0) since the world was loaded.
    nlohmann::json storage() const;
    std::string nickname() const;
    int64_t goldDelta() const;

private:
    Reply dispatch(const Request& r);
    // One handler per request, called under the lock.
    Reply items(const Request& r);                 // 1010
    Reply heroes() const;                          // 1026
    Reply manuals() const;                         // 1700
    Reply gemList() const;                         // 1230
    Reply slotPrice(const Request& r) const;       // 1003
    Reply buySlots(const Request& r);              // 1007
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
    // A piece's kind of slot (its equipment definition's type), 0 when unknown.
    int equipType(const nlohmann::json& piece) const;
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

    nlohmann::json& storage_() const { return player()["storage"]; }
    nlohmann::json& cards_() const { return player()["cards"]; }
    nlohmann::json& summary() const { return player()["summary"]; }
    void gainGold(int64_t gold);

    Now now_;
    Handler otherCards_;
    int64_t goldAtLoad_ = 0;
    std::map<int, nlohmann::json> items_;     // catalogue 7009 by id
    std::map<int, nlohmann::json> gifts_;     // gift packs of 7009 by id
    std::map<int, nlohmann::json> generals_;  // 7013 by id
    std::map<int, nlohmann::json> gems_;      // 7066 by shop id
    std::map<int, nlohmann::json> equipDefs_;  // 7010 by id
    std::map<int, nlohmann::json> methods_;   // 7029 by id
};

}  // namespace devserver
