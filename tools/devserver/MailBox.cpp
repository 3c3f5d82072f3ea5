/*
 * Serves the system mail from the player's record, which gets its own copy of the seed list the
 * first time a request touches it. Listing and receiving take the players' lock before they call
 * mails(), which takes none itself. load must come before the first request, or an empty list is
 * seeded and kept.
 */
#include "tools/devserver/MailBox.h"

#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

Reply answer(uint8_t code, const std::string& message) {
    return data(2020, result(code, message).bytes());
}

}  // namespace

bool MailBox::load(const std::string& folder, std::string* error) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + "messages.json");
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!doc.is_object()) {
        if (error) *error = folder + "/messages.json: missing or not JSON";
        return false;
    }
    seed_ = listOf(doc, "mails");
    return true;
}

void MailBox::install(DevServer& server) {
    server.setHandler(2019, [this](const Request&) { return list(); });
    server.setHandler(2020, [this](const Request& r) { return receive(r); });
}

// Seeds only a record whose "mail" is no array; one already there stays, even when empty, so later
// changes to the seed don't reach that player.
json& MailBox::mails() {
    json& m = player()["mail"];
    if (!m.is_array()) m = seed_;
    return m;
}

Reply MailBox::list() {
    auto lock = players().lock();
    // Gathered first because the count goes out ahead of the entries.
    std::vector<const json*> waiting;
    for (const json& m : mails())
        if (!m.value("received", false)) waiting.push_back(&m);
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(waiting.size()));
    for (const json* m : waiting) {
        w.wstr(textOf(*m, "id")).wstr(textOf(*m, "heading")).wstr(textOf(*m, "body")).wstr(textOf(*m, "corner"));
        w.i32(intOf(*m, "itemId")).i32(intOf(*m, "amount")).recordEnd();
    }
    w.wstr("Mail is kept for 30 days.");
    return data(2019, w.bytes());
}

Reply MailBox::receive(const Request& r) {
    auto lock = players().lock();
    const bool all = r.value("OpType") == "2";
    const std::string id = percentDecoded(r.value("EmailId"));
    Players::Bundle gain;
    std::vector<json*> taken;
    for (json& m : mails()) {
        if (!all && textOf(m, "id") != id) continue;
        if (m.value("received", false)) {
            if (all) continue;
            return answer(1, "This mail was received already.");
        }
        // Adds up over the chosen mails: amounts of 100 and 50 become one gain of 150 coins.
        if (intOf(m, "itemId") != 0) gain.items.emplace_back(intOf(m, "itemId"), 1);
        if (intOf(m, "amount") > 0) gain.currencies["coins"] += intOf(m, "amount");
        taken.push_back(&m);
    }
    if (taken.empty()) return answer(1, all ? "There is no mail to receive." : "There is no such mail.");
    // One trade covers all chosen mails, and they are marked only once it succeeds, so a full
    // storage leaves each of them waiting.
    if (!players().give(player(), gain)) return answer(1, "Your storage is full.");
    for (json* m : taken) (*m)["received"] = true;
    markChanged();
    return answer(0, taken.size() == 1 ? "You received the mail." : "You received every mail.");
}

}  // namespace devserver
