#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The recharge centre: top-ups, recharge activities, VIP levels and month cards.
class RechargeModel : public LazyTabWindow {
public:
    RechargeModel() : LazyTabWindow("RechargeModel") {}
    bool init() override;
};
