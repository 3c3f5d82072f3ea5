#pragma once
#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"

namespace engine {
class LayerColor;
class Sprite;
}  // namespace engine
class CCModalLayer;

// Layout and closing of a modal layer; every notification is optional.
class CCModalLayerDelegate {
public:
    virtual void notifyCCModalLayerWillLayout(CCModalLayer*) {}
    virtual void notifyCCModalLayerDidLayout(CCModalLayer*) {}
    virtual void notifyCCModalLayerWillDimiss(CCModalLayer*) {}
    virtual void notifyCCModalLayerDidDimiss(CCModalLayer*) {}

protected:
    ~CCModalLayerDelegate() = default;
};

using kCCModalLayerShowType = int;
constexpr kCCModalLayerShowType kCCModalLayerShowTypeDropIn = 1;
constexpr kCCModalLayerShowType kCCModalLayerShowTypePopOver = 2;
constexpr kCCModalLayerShowType kCCModalLayerShowTypeFadeIn = 3;

// The touch-swallowing layer a window or popup builds its content into
// (the content is the child tagged 30001). show() puts it on the running
// scene at z-order and tag 20000; dimiss() takes it away. While
// touchDispatch is false it claims every touch on the screen at priority
// -128, so only handlers served before it (its own -128 widgets, registered
// later, and lower numbers) still work. Hidden (or under a hidden parent)
// it claims nothing.
class CCModalLayer : public engine::Layer {
public:
    static constexpr int kTagInScene = 20000;
    static constexpr int kZInScene = 20000;
    static constexpr int kTagContent = 30001;
    static constexpr int kTouchPriority = -128;

    CCModalLayer();
    explicit CCModalLayer(const engine::Rect& rect);
    using engine::Layer::init;
    // A zero size is the window's size; the origin is not used.
    virtual bool init(const engine::Rect& rect);

    virtual CCModalLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(CCModalLayerDelegate* d) { delegate_ = d; }
    virtual bool getTouchDispatch() const { return touchDispatch_; }
    virtual void setTouchDispatch(bool v) { touchDispatch_ = v; }
    virtual engine::LayerColor* getBackgroundLayerColor() const { return backgroundLayerColor_; }
    virtual void setBackgroundLayerColor(engine::LayerColor* l) { backgroundLayerColor_ = l; }
    virtual engine::Sprite* getBackgroundImage() const { return backgroundImage_; }
    virtual void setBackgroundImage(engine::Sprite* s) { backgroundImage_ = s; }
    virtual engine::Node* getCloseButton() const { return closeButton_; }
    virtual void setCloseButton(engine::Node* b) { closeButton_ = b; }
    virtual kCCModalLayerShowType getShowType() const { return showType_; }
    virtual void setShowType(kCCModalLayerShowType t) { showType_ = t; }

    void setVisible(bool visible) override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}
    void ccTouchEnded(engine::Touch*, engine::Event*) override {}
    void ccTouchCancelled(engine::Touch*, engine::Event*) override {}
    void registerWithTouchDispatcher() override;

    // Drop-in; without animation the layout is reported before it returns.
    void show(bool animated);
    void fadeIn(float t);
    void popOver(float t);
    void addCCModalLayerToScene();
    void didAnimationEnd();
    // Posts "FORCE_KEYBOARD_HIDE", then closes; without animation the layer
    // is gone before it returns. Only the first call (before any purge)
    // does anything.
    void dimiss(float t);
    // Reports DidDimiss and removes the layer; once only.
    void purge();
    void close(engine::Object* sender);
    bool isAnimated() const { return animated_; }

private:
    CCModalLayerDelegate* delegate_ = nullptr;
    bool touchDispatch_ = false;
    engine::LayerColor* backgroundLayerColor_ = nullptr;
    engine::Sprite* backgroundImage_ = nullptr;
    engine::Node* closeButton_ = nullptr;
    kCCModalLayerShowType showType_ = kCCModalLayerShowTypeDropIn;
    bool animated_ = false;
    bool dismissing_ = false;
    bool purged_ = false;
};
