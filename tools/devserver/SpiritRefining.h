#pragma once
// Spirit refining (3700, game endpoint): the ticked storage entries (Ids3
// equipment by storage id; Ids1 heroes and Ids2 souls by catalogue id) leave
// the player's storage, and their spirit value (the hero catalogue's, or the
// item catalogue's int3 times the count) with 10 gold an entry is gained.
#include <string>

#include "tools/devserver/Players.h"

namespace devserver {

class DevServer;
class World;
struct Request;
struct Reply;

class SpiritRefining : public PlayerUser {
public:
    bool load(const std::string& folder, const World& world, std::string* error);
    // Registers 3700; this object must outlive the server's use of it.
    void install(DevServer& server);
    Reply refine(const Request& request);

private:
    const World* world_ = nullptr;
};

}  // namespace devserver
