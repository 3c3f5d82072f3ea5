#pragma once
// What the battle result screen sends, and the co-op dungeon's team fights:
// sharing a report (2008) and a friend request (2003) answer an int8 and a
// text; 3523 and 3524 answer a team battle of one and of three of the
// world's stage battles (stages 101, 102 and 103, fought out like their
// 3002), played in that order.
#include <string>
#include <vector>

namespace devserver {

class DevServer;
class GameState;
struct Request;
struct Reply;

class ResultServices {
public:
    // Registers 2008, 2003, 3523 and 3524; game must outlive the server's use.
    void install(DevServer& server, const GameState& game);
    // The same without the friend request stand-in (2003), which the
    // social world answers on the whole server.
    void installOwn(DevServer& server, const GameState& game);

    static Reply shareReport(const Request& request);  // 2008
    static Reply friendRequest(const Request& request);  // 2003
    // The team battle body of the given stages.
    static std::string teamBattle(const GameState& game, const std::vector<int>& stages);
};

}  // namespace devserver
