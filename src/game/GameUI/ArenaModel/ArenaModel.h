/*
 * Declares the arena window: the tab numbers follow the order of the captions given to initWindow,
 * and the guide ids tell the two steps of the newcomer's guide apart.
 */
#pragma once
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"

// The arena and its defence formation.
class ArenaModel : public LazyTabWindow, public NewbieGuideDelegate {
public:
    static constexpr int kTabArena = 0;
    static constexpr int kTabFormation = 1;
    static constexpr short kGuideFormation = 1070;
    static constexpr short kGuideArena = 1150;

    ArenaModel() : LazyTabWindow("ArenaModel") {}
    bool init() override;
    void tabMenuClick() override;
    void touchNewbieGuide() override;
};
