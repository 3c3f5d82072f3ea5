/*
 * Joins the devserver's services into one server and carries the world to and from its save file.
 * load() brings the services up in the order of their dependencies, restores what was saved and
 * sets answer() as the server's gate. answer() holds the players' lock around a handler, puts the
 * session's account in scope and tells the saver when something changed. The saver then fetches
 * the text through takeSave(), which takes the same lock, so a save does not fall into the middle
 * of an answer.
 */
#include "tools/devserver/FullServer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/devserver/JsonFields.h"

namespace devserver {

Reply FullServer::answer(const Request& r, const Handler& handler) {
    // Held for the whole answer. Handlers such as the fortune's lock again on the same thread, so
    // this lock has to stay reentrant.
    auto lock = players.lock();
    Accounts& accounts = world.accounts();
    const std::string account = accounts.accountOfSession(r.value("Sid"));
    // A session without an account gives an empty name and role 0. The scope is declared after the
    // lock and so is undone first, while the lock is still held.
    Players::Scope scope(players, account, account.empty() ? std::string() : accounts.playedRoleName(account),
                         account.empty() ? 0 : accounts.playedRoleId(account));
    Reply reply = handler(r);
    // The answer only marks the world dirty; the writer takes it from here.
    if (saver_.running() && (players.takeChanged() || world.accounts().nextRoleId() != savedRoles_)) {
        // The check above has already taken the players' change mark, so the change is remembered
        // here; otherwise takeSave() would find nothing to save.
        changedSinceTake_ = true;
        saver_.mark();
    }
    return reply;
}

// Takes no lock itself, so the caller must hold the players' lock to get accounts, battles and
// chat of the same moment. load() reads the same three keys back, so a renamed key has to change
// in both places.
std::string FullServer::savedText() {
    return players.savedText(
        {{"accounts", world.accounts().saved()}, {"battles", battles.saved()}, {"chat", chat.saved()}});
}

bool FullServer::takeSave(std::string* text) {
    auto lock = players.lock();
    // Only a world marked changed (or a role made) is taken; the writer
    // writes nothing when the text came back to what the file holds.
    const int roles = world.accounts().nextRoleId();
    // Three signs count: a change made outside an answer, one that answer() already took note of,
    // and a new role id. When none is present, text is left untouched.
    if (!players.takeChanged() && !changedSinceTake_ && roles == savedRoles_) return false;
    // The marks are reset before the text is built, which loses nothing because the lock keeps
    // other answers out until both are done.
    changedSinceTake_ = false;
    savedRoles_ = roles;
    *text = savedText();
    return true;
}

bool FullServer::save() { return saver_.flush(); }

FullServer::~FullServer() {
    // No answer marks the world once the server is down; then what was
    // marked goes to the disk.
    server.stop();
    // The saver's callback reads players, battles and chat, so it has to end here, before those
    // members are destroyed.
    saver_.stop();
}

// Brings the whole world up once. The order below is part of the contract: a service is loaded
// before it is handed to another one's load() or install(). A false return leaves what was
// registered so far in place, so the object is not fit for a second attempt.
bool FullServer::load(const std::string& worldFolder, std::string* error, const std::string& savePath) {
    std::string folder = worldFolder;
    // A variant is first made into a folder of its own, and the loads below read from that folder
    // instead of the name given.
    if (WorldVariant::isVariant(folder)) {
        if (!variant_.make(folder, error)) return false;
        folder = variant_.folder();
    }
    if (!world.load(folder, error)) return false;
    if (!players.load(folder, world, error)) return false;
    // The world's first account plays the record the services answer
    // without a session (the tests look at it).
    players.setFirstAccount(world.accounts().firstAccount());
    // The fights fought and the chat's posts are restored once the world's
    // own records and messages are loaded.
    nlohmann::json kept;
    if (!savePath.empty()) {
        std::ifstream in(savePath);
        // A save file that does not exist yet is no error: kept stays null and the world starts as
        // its folder describes it. Text that is not JSON becomes a discarded value, which is left
        // to restore() to judge.
        if (in) {
            kept = nlohmann::json::parse(in, nullptr, false);
            std::string why;
            if (!players.restore(kept, &why)) {
                if (error) *error = savePath + ": " + why;
                return false;
            }
            world.accounts().restore(fields::objectOf(kept, "accounts"));
        }
        // Read after the accounts are restored, so the roles that came from the file do not look
        // like new ones. The change mark is dropped next for the same reason.
        savedRoles_ = world.accounts().nextRoleId();
        players.takeChanged();
    }
    // These services get the players before any of them is loaded or installed. Others, such as
    // heroes, challenge and training, get them just before their own load further down; a new
    // service needs one or the other, since its handlers reach the record through them.
    for (PlayerUser* user : std::initializer_list<PlayerUser*>{&game, &city, &rewards, &shops, &formation, &storage, &speedUps, &messages, &mail, &chat, &rankings, &tasks, &passes, &recruit, &manuals, &vip, &refining,
                                                              &campaign, &fortune, &team})
        user->usePlayers(players);
    const auto clock = players.clock();

    // The name applies to the handlers registered after it, so it has to be set before each
    // install(), or a conflict would be reported under the wrong service.
    server.setOwner("world");
    world.install(server);
    server.setOwner("speed-ups");
    speedUps.install(server);
    // Loaded early because social, formation, challenge, manuals, campaign, team and the adventure
    // events are handed the game state below.
    if (!game.load(folder, world, error)) return false;
    server.setOwner("cards");
    game.installCards(server);
    game.keepStages(battles);
    // Must come before rewards and shops, which take the city in their load().
    if (!city.load(folder, world, error)) return false;
    city.setClock(clock);
    server.setOwner("city");
    city.install(server);
    if (!rewards.load(folder, world, city, error) || !shops.load(folder, world, city, error)) return false;
    server.setOwner("rewards");
    rewards.install(server);
    server.setOwner("shops");
    shops.install(server);
    guides.load(world);
    server.setOwner("guides");
    guides.install(
        server, [this](const std::string& sid) { return world.accounts().accountOfSession(sid); },
        [this](const std::string& account) {
            auto lock = players.lock();
            // The lambda returns a copy of the summary, made while the lock is still held, so the
            // guides can read it afterwards without locking.
            return players.of(account, world.accounts().playedRoleName(account))["summary"];
        },
        // The world's own players are through the tutorial.
        [this](const std::string& account) { return world.accounts().hadRoleAtLoad(account); });
    // The written return type keeps this a reference into the record. A deduced one would be a
    // copy, and what the guides keep would not reach the player.
    guides.keepIn(
        [this](const std::string& account) -> nlohmann::json& {
            auto lock = players.lock();
            return players.of(account, world.accounts().playedRoleName(account));
        },
        [this] { players.changed(); });
    if (!settings.load(folder, error)) return false;
    server.setOwner("settings");
    settings.install(server, {[this](const std::string& sid) { return world.accounts().accountOfSession(sid); },
                              [this](const std::string& account) { return world.accounts().known(account); },
                              [this](const std::string& account, const nlohmann::json& items) {
                                  auto lock = players.lock();
                                  // The items are gathered into one bundle so that they go through
                                  // a single give(), whose outcome is the answer to the settings.
                                  Players::Bundle gift;
                                  for (const nlohmann::json& i : items)
                                      gift.items.emplace_back(fields::intOf(i, "id"), fields::intOf(i, "count"));
                                  return players.give(players.of(account), gift);
                              },
                              [this](const std::string& account, const std::string& old) {
                                  return world.accounts().renewRefreshToken(account, old);
                              }});
    if (!vip.load(folder, world, error)) return false;
    server.setOwner("vip");
    vip.install(server);
    if (!refining.load(folder, world, error)) return false;
    server.setOwner("refining");
    refining.install(server);
    roles.load(world);
    server.setOwner("roles");
    // A new player starts its own campaign and the tutorial.
    roles.install(server, world, [this](const std::string& account) {
        {
            // The inner braces end this hold before guides.restart(), whose callbacks take the
            // lock for themselves.
            auto lock = players.lock();
            players.startCampaign(players.of(account, world.accounts().playedRoleName(account)));
        }
        guides.restart(account);
    });
    server.setOwner("results");
    results.installOwn(server, game);
    if (!social.load(folder, game, error)) return false;
    social.setClock(clock);
    // The other accounts' roles are players of the social world too.
    social.linkAccounts({[this](int32_t roleId) -> nlohmann::json* {
                             const std::string account = world.accounts().accountOfRole(roleId);
                             if (account.empty()) return nullptr;
                             auto lock = players.lock();
                             nlohmann::json& record = players.of(account, world.accounts().playedRoleName(account));
                             // An account that logged in plays its role before its first request.
                             const int played = world.accounts().playedRoleId(account);
                             // The record may still carry another role id or none. It is brought
                             // up to date here and marked changed, so the correction is saved too.
                             if (played == roleId && fields::intOf(record, "roleId") != roleId) {
                                 record["roleId"] = roleId;
                                 players.changed();
                             }
                             // One account has one record, so it is given out only for the role it
                             // holds, or while no role is played. With roles 12 and 13 and 13
                             // being played, asking for 12 gives null rather than the data of 13.
                             return fields::intOf(record, "roleId") == roleId || played == 0 ? &record : nullptr;
                         },
                         [this]() -> nlohmann::json& { return players.current(); },
                         [this] { players.changed(); }});
    social.useBattles(battles, game);
    server.setOwner("social");
    social.installOwn(server, game);
    if (!formation.load(folder, world, game, error)) return false;
    formation.setClock(clock);
    formation.useSocial(social);
    // Has to precede install(): with a store the formations leave 3010 to it, and without one they
    // would register that message themselves beside the store.
    formation.useBattles(battles);
    server.setOwner("formations");
    formation.install(server, city);
    server.setOwner("battles");
    battles.install(server);
    if (!packages.load(folder, error)) return false;
    server.setOwner("packages");
    packages.install(server);
    if (!storage.load(folder, world, error)) return false;
    storage.setClock(clock);
    server.setOwner("storage");
    // Another player's cards are the social world's.
    storage.install(server, [this](const Request& r) { return social.cards(r, game); });
    // What the cards wear, strengthening, gems, details and collections.
    heroes.usePlayers(players);
    heroes.load(world);
    server.setOwner("heroes");
    heroes.install(server);
    // The message boards and the chat: their pages, and 2008 on the board
    // and the all-server channel (the result screen's shares stay the
    // results').
    if (!messages.load(folder, error)) return false;
    messages.setClock(clock);
    messages.linkAccounts([this](int32_t roleId) -> nlohmann::json* {
        const std::string account = world.accounts().accountOfRole(roleId);
        if (account.empty()) return nullptr;
        nlohmann::json& record = players.of(account, world.accounts().playedRoleName(account));
        // Either sign is enough, because an account can play a role before its record carries the
        // id. Unlike the social world's link, this one leaves the record's roleId as it is.
        return world.accounts().playedRoleId(account) == roleId || fields::intOf(record, "roleId") == roleId
                   ? &record
                   : nullptr;
    });
    server.setOwner("messages");
    messages.install(server);
    if (!chat.load(folder, error)) return false;
    chat.setClock(clock);
    server.setOwner("chat");
    chat.install(server, battles);
    server.setOwner("messages");
    // Wraps the handler 2008 already has, so this must stay after results, messages and chat are
    // installed. The wrapper keeps that handler and passes on the channels it does not take
    // itself.
    server.extend(2008, [this](Handler owner) {
        return [this, owner](const Request& r) {
            // Text that is not a number becomes channel 0 and is compared like any other.
            const int channel = std::atoi(r.value("ChannelID").c_str());
            if (channel == MessageBoards::kBoardChannel) return messages.post(r);
            if (channel == ChatChannels::kAllServer) return chat.post(r);
            return owner ? owner(r) : Reply{};
        };
    });
    if (!mail.load(folder, error)) return false;
    server.setOwner("mail");
    mail.install(server);
    if (!rankings.load(folder, error)) return false;
    server.setOwner("rankings");
    rankings.install(server);
    if (!tasks.load(folder, error)) return false;
    server.setOwner("tasks");
    tasks.install(server);
    if (!passes.load(folder, error)) return false;
    server.setOwner("passes");
    passes.install(server);
    challenge.usePlayers(players);
    challenge.useBattles(battles);
    if (!challenge.load(folder, world, game, error)) return false;
    server.setOwner("challenge");
    challenge.install(server);
    // Needs the speed-ups installed above and the challenge loaded, since it adds the challenge's
    // cool-downs to theirs; training does the same in its install().
    if (!challenge.installCoolDowns(speedUps, error)) return false;
    if (!recruit.load(folder, world, error)) return false;
    server.setOwner("recruit");
    recruit.install(server);
    if (!manuals.load(folder, world, game, rewards, error)) return false;
    server.setOwner("manuals");
    manuals.install(server);
    // Takes the game, the formations and the speed-ups, so it cannot move above any of them.
    if (!campaign.load(game, formation, speedUps, error)) return false;
    campaign.setClock(clock);
    server.setOwner("campaign");
    campaign.install(server);
    if (!fortune.load(folder, error)) return false;
    server.setOwner("fortune");
    fortune.install(server);
    // Training, its boost and the boost's cool-down.
    training.usePlayers(players);
    training.load(world);
    server.setOwner("training");
    if (!training.install(server, speedUps, error)) return false;
    team.load(game);
    team.useBattles(battles);
    server.setOwner("team");
    team.install(server);
    // Fostering of the cards' attributes.
    foster.usePlayers(players);
    foster.load(world);
    server.setOwner("foster");
    foster.install(server);
    // Devouring heroes.
    devour.usePlayers(players);
    devour.load(world);
    server.setOwner("devour");
    devour.install(server);
    // The bloody-battle tower.
    bloody.usePlayers(players);
    bloody.useBattles(battles);
    // The tower is handed the formations, which have to be loaded by now to supply the bloody
    // line-up its fights use.
    if (!bloody.load(folder, world, formation, error)) return false;
    bloody.setClock(clock);
    server.setOwner("bloody");
    bloody.install(server);
    // Technologies and their points.
    sciences.usePlayers(players);
    sciences.load(world);
    server.setOwner("sciences");
    sciences.install(server);
    // The battle companion.
    companion.usePlayers(players);
    companion.load(world);
    server.setOwner("companion");
    companion.install(server);
    // The dice-board adventure.
    board.usePlayers(players);
    if (!board.load(folder, world, error)) return false;
    server.setOwner("board");
    board.install(server);
    // The adventure board's events, as its rolls open them: its shop's
    // purchases beside the mall's, the meeting's gift and the fights with
    // the bosses met there.
    adventureEvents.usePlayers(players);
    if (!adventureEvents.load(folder, world, game, battles, error)) return false;
    server.setOwner("adventure-events");
    adventureEvents.install(server);
    // Break-through on the roster.
    breakThrough.usePlayers(players);
    breakThrough.load(world);
    server.setOwner("breakthrough");
    breakThrough.install(server);
    server.setOwner("");

    // Reads or moves the players' clock. A method other than POST only reads it, and a POST
    // answers with the time after the change. Advancing by 86400 moves a day on, which also gives
    // the fortune a new count of tries.
    server.addControl("clock", [this](const std::string& method, const std::string& body, int* status) {
        if (method == "POST") {
            const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
            // The keys are tried in this order, so set wins over advance when both are sent. A
            // value that is not an integer, such as 1.5, is passed over and the next key is tried.
            if (doc.is_object() && doc.contains("set") && doc["set"].is_number_integer()) {
                players.setNow(doc["set"].get<int64_t>());
            } else if (doc.is_object() && doc.contains("advance") && doc["advance"].is_number_integer()) {
                players.advance(doc["advance"].get<int64_t>());
            } else if (doc.is_object() && doc.value("system", false)) {
                players.setSource(nullptr);
            } else {
                *status = 400;
                return std::string("expected {\"set\": seconds}, {\"advance\": seconds} or {\"system\": true}\n");
            }
        }
        return std::to_string(players.now()) + "\n";
    });
    // From here on a handler can count on the players' lock and on the account's scope being in
    // place.
    server.setGate([this](const Request& r, const Handler& h) { return answer(r, h); });
    // Fights are kept in the store rather than in a player's record, so a fight has to raise the
    // change mark itself to get saved.
    battles.onFought([this] { players.changed(); });
    if (!savePath.empty()) {
        battles.restore(fields::listOf(kept, "battles"));
        chat.restore(fields::listOf(kept, "chat"));
        // What the file holds now, so an unchanged world writes nothing.
        std::string written;
        {
            auto lock = players.lock();
            written = savedText();
            players.takeChanged();
        }
        // Started only after everything is restored, so a half-restored world cannot be written
        // over the file. Until then answer() leaves the change mark alone, because it asks first
        // whether the saver is running.
        saver_.start(savePath, [this](std::string* text) { return takeSave(text); }, std::move(written));
        // This control exists only when a save path was given. Methods other than POST are
        // refused, so merely looking at it does not write.
        server.addControl("save", [this](const std::string& method, const std::string&, int* status) {
            if (method != "POST") {
                *status = 405;
                return std::string("POST writes what changed\n");
            }
            if (save()) return std::string("saved\n");
            *status = 500;
            return std::string("cannot write the save file\n");
        });
    }

    // Checked last, when the services have registered their handlers. Two claims on one message
    // fail the whole load, and only the first conflict is reported, so further ones show up after
    // it is resolved.
    const std::vector<std::string> conflicts = server.conflicts();
    if (!conflicts.empty()) {
        if (error) *error = conflicts.front();
        return false;
    }
    return true;
}

}  // namespace devserver
