#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Friends: battle reports, applications, friends, enemies and the week's activity.
class FriendModel : public LazyTabWindow {
public:
    FriendModel() : LazyTabWindow("FriendModel") {}
    bool init() override;
};
