/*
 * Gives the recruit window its name and own init over LazyTabWindow.
 */
#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// Recruiting heroes.
class RecruitModel : public LazyTabWindow {
public:
    RecruitModel() : LazyTabWindow("RecruitModel") {}
    bool init() override;
};
