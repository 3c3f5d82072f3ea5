/*
 * Declares the tab window that init fills with the ranking titles.
 */
#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The rankings.
class RankListModel : public LazyTabWindow {
public:
    RankListModel() : LazyTabWindow("RankListModel") {}
    bool init() override;
};
