/*
 * Answers the requests that follow a battle, and team battles put together from stage battles.
 * Sharing and friend requests are judged by their parameters alone and change nothing. Team
 * battles take their records from the game state, in the order of the stage list, and write them
 * behind a common header.
 */
#include "tools/devserver/ResultServices.h"

#include <initializer_list>

#include "support/WireWriter.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/ReplyHelpers.h"

namespace devserver {

void ResultServices::install(DevServer& server, const GameState& game) {
    installOwn(server, game);
    server.setHandler(2003, [](const Request& r) { return friendRequest(r); });
}

void ResultServices::installOwn(DevServer& server, const GameState& game) {
    server.setHandler(2008, [](const Request& r) { return shareReport(r); });
    server.setHandler(3523, [&game](const Request&) { return dataReply(3523, teamBattle(game, {101})); });
    server.setHandler(3524, [&game](const Request&) { return dataReply(3524, teamBattle(game, {101, 102, 103})); });
}

Reply ResultServices::shareReport(const Request& request) {
    wire::WireWriter w;
    if (request.value("BattleGuid").empty())
        w.i8(0).wstr("There is no report to share.");
    else
        w.i8(1).wstr("The battle report was shared.");
    return dataReply(2008, w.bytes());
}

Reply ResultServices::friendRequest(const Request& request) {
    wire::WireWriter w;
    // Both the operation type and a target user are needed; anything else gets the 0 answer.
    if (request.value("OpType") == "5" && !request.value("DefUserId").empty())
        w.i8(1).wstr("Your friend request was sent.");
    else
        w.i8(0).wstr("Nothing was done.");
    return dataReply(2003, w.bytes());
}

std::string ResultServices::teamBattle(const GameState& game, const std::vector<int>& stages) {
    wire::WireWriter w;
    w.i16(0);
    // One lost stage loses the whole team battle, yet the loop still collects each record, so the
    // reply shows all the fights.
    bool won = true;
    std::vector<BattleRecord> records;
    for (int stage : stages) {
        int8_t grade = 0;
        records.push_back(game.stageRecord(stage, &grade));
        won = won && wonGrade(grade);
    }
    // The amount grows with the number of battles: 120 for one won stage, 360 for three, 0 after a
    // loss.
    w.i8(1).wstr("").i8(won ? 1 : 0).i32(won ? 120 * static_cast<int>(records.size()) : 0);
    w.i16(won ? 1 : 0);
    if (won) w.i32(101).i32(1).recordEnd();
    // The name comes from the first battle's side1, with empty text for an empty stage list.
    w.i8(1).i8(1).wstr(records.empty() ? "" : records.front().side1.name).i32(0).i32(0).i32(0).recordEnd();
    w.i8(0);
    w.i16(static_cast<int16_t>(records.size()));
    for (const BattleRecord& r : records) {
        w.i8(0).i8(0).i8(0).i8(0);
        writeBattleRecord(w, r, true, false);
    }
    return w.bytes();
}

}  // namespace devserver
