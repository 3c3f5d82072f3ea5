/*
 * Proposes nicknames for the starting heroes and makes new roles for accounts. load joins two
 * tables into a map from hero id to first name, which both handlers use to recognise a valid hero.
 * A proposed nickname is not reserved: create checks whatever name the client finally sends. The
 * mutex guards the hero map and the name counter, and is not held while accounts are changed or
 * the callback runs.
 */
#include "tools/devserver/RoleCreation.h"

#include <cctype>
#include <cstdlib>

#include "support/WireWriter.h"
#include "tools/devserver/ReplyHelpers.h"
#include "tools/devserver/World.h"

namespace devserver {

namespace {

// A percent-encoded query value as the bytes it stands for.
std::string urlDecode(const std::string& text) {
    // Decodes byte by byte, so a UTF-8 letter sent as two escapes comes out whole. "%41+b" becomes
    // "A b", and an incomplete escape, as in "50%", is kept as it is.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The casts matter because isxdigit is undefined for negative char values.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

}  // namespace

void RoleCreation::load(const World& world) {
    std::map<int, std::string> names;
    for (const auto& g : world.records(7013).value("generals", nlohmann::json::array()))
        names[intOr(g, "generalId", 0)] = textOr(g, "name");
    std::lock_guard<std::mutex> lock(mutex_);
    heroes_.clear();
    for (const auto& g : world.records(7026).value("generals", nlohmann::json::array())) {
        const int id = intOr(g, "generalId", 0);
        const std::string name = names.count(id) ? names[id] : "Hero";
        // Without a space, find returns npos and substr keeps the whole name.
        heroes_[id] = name.substr(0, name.find(' '));
    }
}

void RoleCreation::install(DevServer& server, World& world, Made made) {
    made_ = std::move(made);
    server.setHandler(1086, [this](const Request& r) { return nickname(r); });
    server.setHandler(1050, [this, &world](const Request& r) { return create(r, world); });
}

Reply RoleCreation::nickname(const Request& request) {
    const int hero = std::atoi(request.value("GeneralId").c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = heroes_.find(hero);
    if (it == heroes_.end()) return Reply{200, wire::errorReply(0, "No such hero")};
    wire::WireWriter w;
    // One counter serves all heroes, so a suffix does not repeat while this object lives. The
    // first proposal ends in 1001.
    w.wstr(it->second + std::to_string(1000 + nextName_++));
    return dataReply(1086, w.bytes());
}

Reply RoleCreation::create(const Request& request, World& world) {
    const std::string account = world.accounts().accountOfSession(request.value("Sid"));
    if (account.empty()) return Reply{200, wire::errorReply(0, "Please log in again")};
    const std::string name = urlDecode(request.value("NickName"));
    const int hero = std::atoi(request.value("InitGeneral").c_str());
    std::string refusal;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!heroes_.count(hero)) refusal = "Choose one of the heroes.";
    }
    // The name tests come after the hero test and overwrite its message, so with both wrong the
    // player reads about the name.
    if (name.empty()) refusal = "The nickname cannot be empty.";
    else if (world.accounts().roleNameTaken(name)) refusal = "The nickname is taken.";
    wire::WireWriter w;
    if (!refusal.empty()) {
        w.u8(1).wstr(refusal).u8(0);
        return dataReply(1050, w.bytes());
    }
    // Asked before addRole, as the new role would otherwise count as an earlier one.
    const bool first = world.accounts().playedRoleId(account) == 0;
    world.accounts().addRole(account, name);
    // made_ may be empty, and calling an empty std::function throws.
    if (first && made_) made_(account);
    w.u8(0).wstr("").u8(0);
    return dataReply(1050, w.bytes());
}

}  // namespace devserver
