/*
 * Pages and posts the messages between the player and one other user. load fills the seed boards
 * and head pictures, so it must come before requests are served; page and post then both go
 * through board, which finds the conversation in the player's record or starts it from a seed.
 * Both hold the players' lock while they use the record. A message is stored from the viewpoint of
 * the record's owner, so one between two accounts is kept in both records.
 */
#include "tools/devserver/MessageBoards.h"

#include <algorithm>
#include <ctime>
#include <fstream>

#include "support/WireWriter.h"
#include "tools/devserver/JsonFields.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

using json = nlohmann::json;
using namespace fields;

namespace {

// Gives null when the file cannot be opened and a discarded value when it does not parse, without
// throwing. Neither is an object, which is what load tests for messages.json.
json readJson(const std::string& folder, const char* name) {
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + name;
    std::ifstream in(path);
    return in ? json::parse(in, nullptr, false) : json();
}

Reply answer(uint8_t code, const std::string& message) {
    return data(2008, result(code, message).bytes());
}

}  // namespace

// Counts the bytes that do not continue a UTF-8 sequence (those have the form 10xxxxxx): the two
// bytes C3 A9 count as 1.
size_t MessageBoards::characters(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool MessageBoards::load(const std::string& folder, std::string* error) {
    const json doc = readJson(folder, "messages.json");
    if (!doc.is_object()) {
        if (error) *error = folder + "/messages.json: missing or not JSON";
        return false;
    }
    seed_ = listOf(doc, "board");
    gmSeed_ = listOf(doc, "gmBoard");
    gmHead_ = textOf(doc, "gmHead");
    gmUserId_ = intOf(readJson(folder, "versions.json"), "gmUserId", gmUserId_);
    const json social = readJson(folder, "social.json");
    for (const json& p : listOf(social, "players"))
        heads_[intOf(p, "userId")] = textOf(p, "head");
    return true;
}

void MessageBoards::install(DevServer& server) {
    server.setHandler(2007, [this](const Request& r) { return page(r); });
}

std::string MessageBoards::stampAt(int64_t seconds) {
    const std::time_t now = static_cast<std::time_t>(seconds);
    std::tm t{};
    gmtime_r(&now, &t);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d %H:%M", &t);
    return text;
}

// The first use, by a page as well as by a post, copies the seed into the record. The returned
// reference points into the record, so the caller must hold the lock while using it.
json& MessageBoards::board(json& record, int32_t other) {
    json& boards = record["messages"]["boards"];
    if (!boards.is_object()) boards = json::object();
    const std::string key = std::to_string(other);
    if (!boards.contains(key) || !boards[key].is_array()) boards[key] = other == gmUserId_ ? gmSeed_ : seed_;
    return boards[key];
}

Reply MessageBoards::page(const Request& r) {
    auto lock = players().lock();
    const int32_t other = std::atoi(r.value("ToUserId").c_str());
    const int pageIndex = std::max(0, std::atoi(r.value("PageIndex").c_str()));
    const int pageSize = std::clamp(std::atoi(r.value("PageSize").c_str()), 1, 50);
    json& me = player();
    const json& messages = board(me, other);
    const int total = static_cast<int>(messages.size());
    const int self = intOf(me, "roleId");
    // Page 0 is the newest messages, newest first.
    const int newest = total - 1 - pageIndex * pageSize;
    // With 12 messages and a page size of 5, page 0 runs from index 11 down to 7 and page 2 from 1
    // down to 0. On page 3 newest is -4, so count is 0 and the loop below does not run.
    const int oldest = std::max(0, newest - pageSize + 1);
    const int count = newest < 0 ? 0 : newest - oldest + 1;
    wire::WireWriter w;
    w.i16(static_cast<int16_t>(total)).i16(static_cast<int16_t>(pageIndex)).i16(static_cast<int16_t>(pageSize));
    w.i16(0).i16(static_cast<int16_t>(count));
    for (int i = newest; i >= oldest; --i) {
        const json& m = messages[static_cast<size_t>(i)];
        const bool theirs = intOf(m, "fromOther") == 1;
        w.i32(theirs ? other : self).wstr(textOf(m, "stamp")).wstr(textOf(m, "text")).u8(theirs ? 1 : 0);
        w.recordEnd();
    }
    const auto head = heads_.find(other);
    std::string picture = other == gmUserId_ ? gmHead_ : head != heads_.end() ? head->second : std::string();
    // A user without a known picture may still be an account's role; its picture is then made from
    // the head id, 7 giving "h7".
    if (picture.empty() && recordOfRole_) {
        if (const json* theirs = recordOfRole_(other))
            picture = "h" + std::to_string(intOf(objectOf(*theirs, "summary"), "headId"));
    }
    w.i32(other).wstr(picture).wstr("").i16(0);
    return data(2007, w.bytes());
}

Reply MessageBoards::post(const Request& r) {
    auto lock = players().lock();
    const int32_t other = std::atoi(r.value("FriendID").c_str());
    const std::string text = percentDecoded(r.value("Cont"));
    if (text.empty()) return answer(1, "The message is empty.");
    if (characters(text) > kMaxLength) return answer(1, "The message is too long.");
    if (other <= 0) return answer(1, "There is no such player.");
    json& me = player();
    const std::string when = stampAt(clock_ ? clock_() : systemNow());
    board(me, other).push_back({{"fromOther", 0}, {"stamp", when}, {"text", text}});
    // Another account reads it on its own board with the player.
    const int self = intOf(me, "roleId");
    // The other side gets the same stamp with the sender flag turned round. A player writing to
    // their own role is left out here, or the message would land in the same record twice.
    if (json* theirs = recordOfRole_ ? recordOfRole_(other) : nullptr; theirs && theirs != &me)
        board(*theirs, self).push_back({{"fromOther", 1}, {"stamp", when}, {"text", text}});
    markChanged();
    return answer(0, "Your message was sent.");
}

}  // namespace devserver
