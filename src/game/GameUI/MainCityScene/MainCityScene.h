#pragma once
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// The city view (tag 100001 of the running scene). For now only what the
// window stack calls; the city itself comes with the shell.
class MainCityScene : public engine::Layer {
public:
    static constexpr int kTagInScene = 100001;

    ENGINE_CREATE_FUNC(MainCityScene)
    // The persistent scene, given a city view at tag 100001 when it has none.
    static engine::Scene* scene();
    // true stops the city poll, false restarts it.
    virtual void stopScheduler(bool stop);
    bool isSchedulerStopped() const { return schedulerStopped_; }

    // Request 1006.
    static void sendAction1006();
    // Opens a feature window by module id; for now it only records the id
    // (0: none opened yet).
    static void openModelByModelId(int modelId);
    static int lastOpenedModelId();

private:
    bool schedulerStopped_ = false;
};
