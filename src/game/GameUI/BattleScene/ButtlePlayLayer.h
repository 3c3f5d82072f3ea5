#pragma once
#include "engine/core/LayerColor.h"

class ButtlePlayLayer;
class MySprite;

class ButtlePlayLayerDelegate {
public:
    virtual ~ButtlePlayLayerDelegate() = default;
    virtual void notifyPlayOver(ButtlePlayLayer*) {}
};

// The cut-in before a combo attack: a dark veil, the general's portrait
// (on the running scene, above the whole battle), speed lines, the title
// pieces and the skill's name; the battle thumps with each title piece.
// After 4.1 u its stage goes and the delegate is told.
class ButtlePlayLayer : public engine::LayerColor {
public:
    static constexpr int kTagStage = 1000;
    static constexpr int kTagPortrait = 18600;

    ENGINE_CREATE_FUNC(ButtlePlayLayer)
    ~ButtlePlayLayer() override;
    bool init() override;

    // Held while set.
    virtual MySprite* getCurSprite() const { return curSprite_; }
    virtual void setCurSprite(MySprite* fighter);
    virtual ButtlePlayLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ButtlePlayLayerDelegate* delegate) { delegate_ = delegate; }

    void setAddSpeed(float u) { addSpeed_ = u; }
    float getAddSpeed() const { return addSpeed_; }
    void setPlayLog();
    void palyeOver();

private:
    void addPortrait();
    void addSpeedLines(engine::Node* stage);
    void addTitle(engine::Node* stage);
    void addSkillName(engine::Node* stage);

    ButtlePlayLayerDelegate* delegate_ = nullptr;
    MySprite* curSprite_ = nullptr;
    float addSpeed_ = 0.55f;
};
