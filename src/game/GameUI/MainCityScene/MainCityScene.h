#pragma once
#include "engine/core/Layer.h"

// The city view (tag 100001 of the running scene). For now only what the
// window stack calls; the city itself comes with the shell.
class MainCityScene : public engine::Layer {
public:
    static constexpr int kTagInScene = 100001;

    ENGINE_CREATE_FUNC(MainCityScene)
    // true stops the city poll, false restarts it.
    virtual void stopScheduler(bool stop);
    bool isSchedulerStopped() const { return schedulerStopped_; }

private:
    bool schedulerStopped_ = false;
};
