/*
 * Keeps the chat messages of the world's channels in one list, oldest first, and answers requests
 * to read a page, post a message and replay a battle. Messages come from the world folder and the
 * city's ticker first, then from the saved posts, then from players as they post. Since loading
 * replaces the whole list, it has to run before the saved posts are restored. Paging and posting
 * take the players' lock, because both work on that shared list.
 */
#include "tools/devserver/ChatChannels.h"

#include <algorithm>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/MessageBoards.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

constexpr int kPageSize = 9;
constexpr int kBattleReport = 4;
constexpr int kItem = 6;

// A missing file gives null and a malformed one a discarded value instead of an exception, so the
// caller's single is_object check covers both.
json readJson(const std::string& folder, const char* name) {
    std::ifstream in((folder.empty() || folder.back() == '/' ? folder : folder + "/") + name);
    return in ? json::parse(in, nullptr, false) : json();
}

// The feed is no stored channel of its own: it gathers the team and all-server messages, while
// other channels need an exact match.
bool onChannel(const json& m, int channel) {
    const int c = intOf(m, "channel");
    return channel == ChatChannels::kFeed ? c == ChatChannels::kTeam || c == ChatChannels::kAllServer : c == channel;
}

// A message of the all-server channel.
json allServer(int userId, const std::string& name, const std::string& head, const std::string& stamp,
               const std::string& text) {
    return {{"channel", ChatChannels::kAllServer}, {"userId", userId}, {"name", name}, {"head", head},
            {"zone", 1},                           {"stamp", stamp},   {"text", text}};
}

}  // namespace

bool ChatChannels::load(const std::string& folder, std::string* error) {
    const json doc = readJson(folder, "messages.json");
    if (!doc.is_object()) {
        if (error) *error = folder + "/messages.json: missing or not JSON";
        return false;
    }
    messages_ = listOf(doc, "chat");
    // The city's ticker lines (newest first) are the newest of the channel.
    const json& ticker = listOf(objectOf(seed(), "city"), "chat");
    // Walked backwards, so that the newest line lands at the end of the list, where paging starts.
    for (auto it = ticker.rbegin(); it != ticker.rend(); ++it)
        messages_.push_back(
            allServer(intOf(*it, "userId"), textOf(*it, "name"), textOf(*it, "head"), "12-27 08:00", textOf(*it, "text")));
    return true;
}

// The handler keeps a reference to the battle store, which must therefore outlive the server's
// handlers.
void ChatChannels::install(DevServer& server, const BattleStore& battles) {
    server.setHandler(2010, [this](const Request& r) { return page(r); });
    server.setHandler(3041, [this, &battles](const Request& r) { return replay(r, battles); });
}

Reply ChatChannels::page(const Request& r) {
    auto lock = players().lock();
    const int channel = std::atoi(r.value("ChannelID").c_str());
    const int pageIndex = std::max(0, std::atoi(r.value("PageIndex").c_str()));
    // A missing or unreadable size becomes 1, which also keeps the division below from dividing by
    // zero.
    const int pageSize = std::clamp(std::atoi(r.value("PageSize").c_str()), 1, 50);
    std::vector<const json*> read;
    for (const json& m : messages_)
        if (onChannel(m, channel)) read.push_back(&m);
    const int total = static_cast<int>(read.size());
    const int pages = std::max(1, (total + pageSize - 1) / pageSize);
    // Pages count back from the newest message. With 20 messages and a size of 9 there are 3
    // pages: page 0 holds 19 down to 11, page 2 holds 1 and 0, and page 3 gets a negative newest,
    // so its count is 0 and the loop writes nothing.
    const int newest = total - 1 - pageIndex * pageSize;
    const int oldest = std::max(0, newest - pageSize + 1);
    const int count = newest < 0 ? 0 : newest - oldest + 1;
    const int self = intOf(player(), "roleId");
    wire::WireWriter w;
    w.i16(0).i16(static_cast<int16_t>(pages)).i16(static_cast<int16_t>(pageIndex)).i16(0);
    w.i16(static_cast<int16_t>(count));
    for (int i = newest; i >= oldest; --i) {
        const json& m = *read[static_cast<size_t>(i)];
        const int type = intOf(m, "type");
        w.i32(i).wstr(textOf(m, "stamp")).i32(intOf(m, "userId")).wstr(textOf(m, "name")).wstr(textOf(m, "head"));
        w.wstr(textOf(m, "text")).i16(0).i16(static_cast<int16_t>(intOf(m, "channel")));
        w.i16(static_cast<int16_t>(intOf(m, "zone"))).i16(0).u8(static_cast<uint8_t>(type));
        // Only item messages carry this nested record, so the type byte written just before tells
        // the reader whether to expect it.
        if (type == kItem) {
            w.i32(intOf(m, "itemId")).i16(static_cast<int16_t>(intOf(m, "level"))).i32(intOf(m, "gemId"));
            w.wstr(textOf(m, "attr1")).wstr(textOf(m, "attr2")).recordEnd();
        }
        // The guid string is written for every type, empty unless it is a battle report, so the
        // layout stays the same.
        w.u8(intOf(m, "userId") == self ? 1 : 0).wstr(type == kBattleReport ? textOf(m, "battleGuid") : "").i16(0);
        w.recordEnd();
    }
    w.i16(0).i16(0).i32(0);
    return data(2010, w.bytes());
}

Reply ChatChannels::post(const Request& r) {
    auto lock = players().lock();
    const std::string text = percentDecoded(r.value("Cont"));
    auto answer = [](uint8_t code, const std::string& message) { return data(2008, result(code, message).bytes()); };
    if (text.empty()) return answer(1, "The message is empty.");
    // Measured in characters after decoding, not in bytes.
    if (MessageBoards::characters(text) > kMaxLength) return answer(1, "The message is too long.");
    const json& me = player();
    const json& summary = objectOf(me, "summary");
    const std::string stamp = MessageBoards::stampAt(clock_ ? clock_() : systemNow());
    json m = allServer(intOf(me, "roleId"), textOf(summary, "nickname"), "h" + std::to_string(intOf(summary, "headId")),
                       stamp, text);
    m["posted"] = true;
    messages_.push_back(std::move(m));
    markChanged();
    return answer(0, "Your message was posted.");
}

// Only messages marked as posted are saved, as load brings the others back; past the limit the
// oldest are dropped.
json ChatChannels::saved() const {
    json out = json::array();
    for (const json& m : messages_)
        if (m.contains("posted") && m["posted"] == true) out.push_back(m);
    if (out.size() > kSavedPosts) out.erase(out.begin(), out.end() - static_cast<long>(kSavedPosts));
    return out;
}

void ChatChannels::restore(const json& posts) {
    if (!posts.is_array()) return;
    const size_t from = posts.size() > kSavedPosts ? posts.size() - kSavedPosts : 0;
    for (size_t i = from; i < posts.size(); ++i) {
        const json& m = posts[i];
        // Damaged or empty entries are skipped, yet they still count towards the limit above.
        if (!m.is_object() || textOf(m, "text").empty()) continue;
        json kept = allServer(intOf(m, "userId"), textOf(m, "name"), textOf(m, "head"), textOf(m, "stamp"),
                              textOf(m, "text"));
        kept["posted"] = true;
        messages_.push_back(std::move(kept));
    }
}

Reply ChatChannels::replay(const Request& r, const BattleStore& battles) {
    Reply reply = battles.answer(r);
    // A 3010 is a result, a message and a grade before the record.
    const std::string& b = reply.body;
    // The id is read low byte first, through unsigned bytes so that values above 127 are not
    // sign-extended. Any other answer is passed on unchanged.
    if (b.size() < 4 || static_cast<int16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8)) != 3010)
        return reply;
    size_t at = 4 + 1;
    if (at + 2 > b.size()) return reply;
    const size_t n = static_cast<uint8_t>(b[at]) | (static_cast<size_t>(static_cast<uint8_t>(b[at + 1])) << 8);
    // Skips the two length bytes, the message and the grade: a 5-byte message moves from offset 5
    // to 13, where the record starts.
    at += 2 + n + 1;
    if (at > b.size()) return reply;
    return data(3041, b.substr(at));
}

}  // namespace devserver
