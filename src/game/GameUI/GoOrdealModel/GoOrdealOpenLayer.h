#pragma once
#include "CCKit/MaskLayer.h"

class GoOrdealOpenLayerDelegate;
namespace engine {
class Sprite;
}

// The treasure box of the board: the box opens in two frames, then the
// board hears of it and shows the rewards, and the box goes.
class GoOrdealOpenLayer : public MaskLayer {
public:
    static constexpr float kFrameDelay = 0.5f;

    // On the running scene; null when it cannot be made.
    static GoOrdealOpenLayer* create(GoOrdealOpenLayerDelegate* delegate);
    bool init() override;

    virtual GoOrdealOpenLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(GoOrdealOpenLayerDelegate* d) { delegate_ = d; }
    engine::Sprite* getBox() const { return box_; }

private:
    void opened();

    GoOrdealOpenLayerDelegate* delegate_ = nullptr;
    engine::Sprite* box_ = nullptr;  // child
};
