#pragma once
#include "game/GameUI/common/LazyTabWindow.h"

// The recharge centre: top-ups, recharge activities, VIP levels and month cards.
class RechargeModel : public LazyTabWindow {
public:
    static constexpr int kTabVip = 2;
    static constexpr short kGuideVip = 1090;

    RechargeModel() : LazyTabWindow("RechargeModel") {}
    bool init() override;
    void closeCallBack(engine::Object* sender) override;
    void backCallBack(engine::Object* sender) override;
    void tabMenuClick() override;

    // The top-up and month-card tabs close their web layer (they have none).
    void closeRechargeWeb();
};
