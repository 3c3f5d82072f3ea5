#pragma once
// The frame both boss screens stand in: a one-tab window titled "BOSS_BT"
// holding the screen over its framed back, and the damage list on the left.
#include "engine/core/Layer.h"
#include "game/GameUI/common/TabModelLayer.h"

class CCMyListView;

namespace boss_window {

// Opens the window with the screen in it, heard by delegate; the window.
TabModelLayer* openWindow(engine::Layer* screen, TabModelLayerDelegate* delegate);

// The damage list's caption and list on the screen's left; null when the
// list cannot be made.
CCMyListView* addHurtList(engine::Layer* screen);

}  // namespace boss_window
