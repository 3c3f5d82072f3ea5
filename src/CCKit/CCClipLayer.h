#pragma once
#include "engine/core/Layer.h"

// Draws its children clipped to its own rectangle, scaled by all its
// ancestors; with touches enabled it claims every touch while shown.
class CCClipLayer : public engine::Layer {
public:
    static CCClipLayer* CCClipLayerWithFrame(const engine::Rect& rect);
    ~CCClipLayer() override;
    virtual bool initWithFrame(const engine::Rect& rect);

    virtual bool getClipsToBounds() const { return clipsToBounds_; }
    virtual void setClipsToBounds(bool v) { clipsToBounds_ = v; }
    virtual bool getTouchDispatch() const { return touchDispatch_; }
    virtual void setTouchDispatch(bool v) { touchDispatch_ = v; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void visit() override;

private:
    bool touchDispatch_ = false;
    bool clipsToBounds_ = true;
};

// A node that always clips its children to its own size at its world
// origin, without the ancestors' scales.
class CCNodeClipExt : public engine::Node {
public:
    ENGINE_CREATE_FUNC(CCNodeClipExt)
    bool init() override { return true; }
    void visit() override;
};
