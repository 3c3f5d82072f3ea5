#pragma once
#include "engine/core/LayerColor.h"

class ButtleStarLayer;

class ButtleStarLayerDelegate {
public:
    virtual ~ButtleStarLayerDelegate() = default;
    virtual void notifyButtleStarLayerOver(ButtleStarLayer*) {}
};

// The opening of a battle: four rows of bobbing troops under a slight
// camera tilt, then clouds closing in and a fade to black; 2.1 s after it
// starts the delegate is told.
class ButtleStarLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(ButtleStarLayer)
    bool init() override;

    virtual ButtleStarLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ButtleStarLayerDelegate* delegate) { delegate_ = delegate; }

    void playOver();
    void initYun();

private:
    void loadTroops(engine::Node* inner);
    void notifyOver();

    ButtleStarLayerDelegate* delegate_ = nullptr;
};
