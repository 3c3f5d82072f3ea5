#include "tools/devserver/FullServer.h"

namespace devserver {

bool FullServer::load(const std::string& folder, std::string* error) {
    if (!world.load(folder, error)) return false;
    world.install(server);
    if (!game.load(folder, world, error)) return false;
    game.install(server);
    if (!city.load(folder, world, error)) return false;
    city.install(server);
    if (!rewards.load(folder, world, city, error) || !shops.load(folder, world, city, error)) return false;
    rewards.install(server);
    shops.install(server);
    guides.load(world);
    guides.install(
        server, [this](const std::string& sid) { return world.accounts().accountOfSession(sid); },
        [this](const std::string& account) {
            // The world's one player, under the name of the role the account plays.
            nlohmann::json summary = city.summary();
            const std::string name = world.accounts().playedRoleName(account);
            if (!name.empty() && summary.is_object()) summary["nickname"] = name;
            return summary;
        },
        // The world's own players are through the tutorial.
        [this](const std::string& account) { return world.accounts().hadRoleAtLoad(account); });
    if (!settings.load(folder, error)) return false;
    settings.install(server, {[this](const std::string& sid) { return world.accounts().accountOfSession(sid); },
                              [this](const std::string& account) { return world.accounts().known(account); }});
    if (!vip.load(folder, world, error)) return false;
    vip.install(server);
    roles.load(world);
    roles.install(server, world);
    results.install(server, game);
    if (!social.load(folder, game, error)) return false;
    social.install(server, game);  // after the result screen's stand-in: the friend operations are the world's
    if (!formation.load(folder, world, game, error)) return false;
    // After the social world: strategy reports first, the world's reports otherwise.
    formation.install(server, city, [this](const Request& r) { return social.replay(r, game); });
    if (!packages.load(folder, error)) return false;
    packages.install(server);
    // After the states that answer 1005: the storage shows its rename and gold in it.
    if (!storage.load(folder, world, error)) return false;
    storage.install(server);
    return true;
}

}  // namespace devserver
