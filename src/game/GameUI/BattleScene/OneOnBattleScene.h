#pragma once

// The team battle player's scene builder. For now it only adds an empty
// battle layer to the persistent scene (tag 100002); the queue of battles
// comes with the team battle player.
class OneOnBattleScene {
public:
    static void scene();
};
