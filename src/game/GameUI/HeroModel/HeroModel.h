#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The heroes: the list, training, fostering, break-through and devouring.
class HeroModel : public LazyTabWindow {
public:
    static constexpr int kTagPanel = 1221;

    HeroModel() : LazyTabWindow("HeroModel") {}
    bool init() override;
    void tabMenuClick() override;

private:
    void pointAtTab();
};
