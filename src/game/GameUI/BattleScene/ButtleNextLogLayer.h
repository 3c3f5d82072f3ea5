#pragma once
#include <string>
#include <vector>

#include "engine/core/LayerColor.h"

class ButtleNextLogLayer;

class ButtleNextLogLayerDelegate {
public:
    virtual ~ButtleNextLogLayerDelegate() = default;
    virtual void notifyButtleNextLogLayerOver(ButtleNextLogLayer*) {}
};

// Clouds and light streaks between battle stages; 1.8 s after it starts
// the delegate is told.
class ButtleNextLogLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(ButtleNextLogLayer)
    bool init() override;

    virtual ButtleNextLogLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ButtleNextLogLayerDelegate* delegate) { delegate_ = delegate; }

    void initYun();
    // The files of the streak's frames, decoded when the layer starts.
    static std::vector<std::string> streakFiles();

private:
    void notifyOver();

    ButtleNextLogLayerDelegate* delegate_ = nullptr;
};
