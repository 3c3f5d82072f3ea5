#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The activities hub: the activity list, the meal, the pawn shop and the
// bloody-battle tower. The pawn-shop and tower tabs carry a "new" mark
// while their module is in the list of modules marked new; showing such a
// tab the first time takes its module off the list.
class ActivitiesModel : public LazyTabWindow {
public:
    static constexpr int kTabList = 0;
    static constexpr int kTabMeal = 1;
    static constexpr int kTabPawns = 2;
    static constexpr int kTabTower = 3;
    static constexpr short kModulePawns = 99;
    static constexpr short kModuleTower = 47;
    static constexpr int kZNewMark = 100000;

    ActivitiesModel() : LazyTabWindow("ActivitiesModel") {}
    bool init() override;
    void tabMenuClick() override;

private:
    void dropNewMark(short moduleId);
    void loadNewMarks();
};
