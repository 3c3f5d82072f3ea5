#pragma once
// The world's players: one record per account that every service reads and
// writes (role and summary, the card slots with what their heroes wear, the
// formations per fight type, the storage, the campaign's progress and the
// states' own progress), and the one clock of the world.
//
// Records start from the world folder: player.json (and formation.json's
// card slots and formations) is the record of every account the world
// names and the template of every new one. The services answer one request
// at a time under lock(); current() is the record of the account the
// request is answered for (the first record when no account is chosen).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devserver {

class World;

class Players {
public:
    // Reads player.json (and formation.json when present) of folder; false
    // with a reason when player.json is missing.
    bool load(const std::string& folder, const World& world, std::string* error);
    bool loaded() const { return !seed_.is_null(); }
    // player.json as read: the world's one reading of it, which the states
    // take their static parts from (the campaign's stages, the intro, the
    // city's settings) instead of opening the file themselves.
    const nlohmann::json& file() const { return file_; }

    // The lock every service holds while it answers (re-entrant: services
    // call each other).
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock<std::recursive_mutex>(mutex_); }

    // The record of the account being answered.
    nlohmann::json& current();
    // The record of an account, made from the template on first use (under
    // the role name when given).
    nlohmann::json& of(const std::string& account, const std::string& roleName = {});
    // A new role's record starts a campaign of its own: every stage of the
    // stage table with its full attempts, nothing won, taken or swept (the
    // template's free sweeps).
    void startCampaign(nlohmann::json& record);
    // The account whose record is the first one (answered when no account
    // is chosen): the world's first.
    void setFirstAccount(const std::string& account);
    // Chooses the account requests are answered for until the scope ends.
    class Scope {
    public:
        // A role id above 0 is the one the record plays from then on.
        Scope(Players& players, const std::string& account, const std::string& roleName, int roleId = 0);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Players& players_;
        nlohmann::json* saved_;
    };

    // The world's clock: seconds since the epoch, the system's unless set.
    int64_t now() const;
    void setNow(int64_t seconds);   // fixed from then on
    void advance(int64_t seconds);  // moves it on
    void setSource(std::function<int64_t()> source);  // null: the system clock
    std::function<int64_t()> clock() {
        return [this] { return now(); };
    }

    // What a payment costs or a gain brings: currencies of the summary by
    // their key ("coins", "premium", "resource", "stamina", "spiritValue",
    // "exp", ...), items (catalogue id and count), gems (shop id and count),
    // heroes (general ids).
    struct Bundle {
        std::map<std::string, int64_t> currencies;
        std::vector<std::pair<int, int>> items;
        std::vector<std::pair<int, int>> gems;
        std::vector<int> heroes;
    };
    // A payment and what it buys, checked and applied together: nothing
    // changes when the player lacks a currency or an item (Short) or the
    // storage has no free slot for a new stack or piece (Full).
    enum class Outcome { Done, Short, Full };
    Outcome trade(nlohmann::json& player, const Bundle& cost, const Bundle& gain);
    bool pay(nlohmann::json& player, const Bundle& cost) { return trade(player, cost, {}) == Outcome::Done; }
    bool give(nlohmann::json& player, const Bundle& gain) { return trade(player, {}, gain) == Outcome::Done; }
    // Free storage slots (open slots less the stacks and pieces held).
    int freeSlots(const nlohmann::json& player) const;

    // The dirty mark of the save: set by every state that changes a record
    // (a trade that is done, a record made, a role taken sets it too);
    // takeChanged answers whether it was set since the last call and clears it.
    void changed() { changed_ = true; }
    bool takeChanged() { return changed_.exchange(false); }

    // Every record, for the save file, and loading one back.
    nlohmann::json saved() const;
    // The same document as text, with the members of extra (an object) beside
    // the records; written straight from the records, without a copy of them.
    std::string savedText(const nlohmann::json& extra) const;
    bool restore(const nlohmann::json& doc, std::string* error);

private:
    nlohmann::json fresh(const std::string& roleName) const;
    void gainExp(nlohmann::json& summary, int64_t exp) const;
    bool affords(nlohmann::json& player, const Bundle& cost) const;
    bool fits(nlohmann::json& player, const Bundle& gain) const;
    void spend(nlohmann::json& player, const Bundle& cost);
    void add(nlohmann::json& player, const Bundle& gain);
    int itemType(int itemId) const;

    mutable std::recursive_mutex mutex_;
    nlohmann::json file_;  // player.json
    nlohmann::json seed_;
    nlohmann::json newCampaign_;  // a new role's "campaign"
    std::map<std::string, nlohmann::json> records_;  // by account; "" the first account's
    std::string firstAccount_;
    nlohmann::json* current_ = nullptr;
    std::map<int, int> itemTypes_;  // catalogue 7009: item id -> type

    std::atomic<bool> changed_{false};

    mutable std::mutex clockMutex_;
    std::function<int64_t()> source_;
    bool fixed_ = false;
    int64_t fixedNow_ = 0;
    int64_t offset_ = 0;
};

}  // namespace devserver

namespace devserver {

// A service over the world's players: the shared ones once usePlayers is
// called (the whole server), else a record of its own read from the world
// folder (a service tested alone).
class PlayerUser {
public:
    void usePlayers(Players& players) { players_ = &players; }
    // player.json of the world, as the players read it (null before load).
    const nlohmann::json& seed() const { return players().file(); }

protected:
    bool loadPlayers(const std::string& folder, const World& world, std::string* error) {
        return players_ ? true : own_.load(folder, world, error);
    }
    Players& players() const { return players_ ? *players_ : own_; }
    nlohmann::json& player() const { return players().current(); }
    // Marks the world changed (see Players::changed).
    void markChanged() const { players().changed(); }

private:
    mutable Players own_;
    Players* players_ = nullptr;
};

}  // namespace devserver
