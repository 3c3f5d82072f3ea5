#pragma once

// Why the profile window was opened; it decides the friend and fight buttons.
enum PlayerEnterType {
    kPlayerEnterStranger = 1,  // a ranking, the chat, the recruit screen: apply, fight
    kPlayerEnterFriend = 2,    // the friend list: delete the friend, fight
    kPlayerEnterEnemy = 3,     // the enemy list: delete the enemy, revenge
};
