#pragma once

// The battle player's scene builders. For now each only adds an empty battle
// layer to the persistent scene (tag 100002); the fight comes with the
// battle player.
class BattleScene {
public:
    static void scene();
};

class OneOnBattleScene {
public:
    static void scene();
};
