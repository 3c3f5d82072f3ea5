#pragma once
#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"

class UnTouchDelegate {
public:
    virtual void unTouchBegan() {}

protected:
    ~UnTouchDelegate() = default;
};

// An invisible touch blocker at priority -129 with one open rectangle (the
// hole). Touches outside the hole are swallowed; the first touch inside it
// after setDelegate is reported once and swallowed, later ones pass to the
// widget under the hole.
class UnTouchLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(UnTouchLayer)
    static constexpr int kTouchPriority = -129;

    bool init() override;
    virtual UnTouchDelegate* getDelegate() const { return delegate_; }
    // Arms the one-shot report.
    virtual void setDelegate(UnTouchDelegate* d) { delegate_ = d; }
    virtual bool getCanClick() const { return canClick_; }
    // False: every touch is swallowed and nothing is reported.
    virtual void setCanClick(bool v) { canClick_ = v; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The hole: size centred on centre, in window points. Nothing is drawn.
    void addColorLayer(const engine::Point& centre, const engine::Size& size);
    // Removes the layer after t seconds (an earlier timer is cancelled).
    void setDismissTime(float t);
    void dismisselef(float dt);

private:
    UnTouchDelegate* delegate_ = nullptr;
    bool canClick_ = true;
    engine::Point holeCentre_;
    engine::Size holeSize_;
};
