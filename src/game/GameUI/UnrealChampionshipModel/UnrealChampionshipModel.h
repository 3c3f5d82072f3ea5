/*
 * Declares the tabbed window as its own guide delegate, so the click that starts guide 1120 and
 * the touch that ends it meet in one object.
 */
#pragma once
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"

// The championships and the decisive battles.
class UnrealChampionshipModel : public LazyTabWindow, public NewbieGuideDelegate {
public:
    static constexpr short kGuide = 1120;

    UnrealChampionshipModel() : LazyTabWindow("UnrealChampionshipModel") {}
    bool init() override;
    void tabMenuClick() override;
    void touchNewbieGuide() override;
};
