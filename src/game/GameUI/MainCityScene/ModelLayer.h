#pragma once
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Sprite;
}

// One clickable sprite of a picture map; entries without a sprite are never
// stored.
struct _ModelLayerSprite {
    engine::Sprite* sprite = nullptr;  // not owned
    engine::Node* label = nullptr;     // added with the sprite; not owned
    unsigned char active = 0;          // reacts to taps
};

// A tappable picture map: one background (the mother sprite) scaled to
// cover the window and a list of sprites hit-tested as the diamonds inscribed
// in their boxes. Raw touches become three click operations; a move of more
// than 7 points between two move events makes the touch a drag.
class ModelLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr float kDragThreshold = 7;
    static constexpr int kTagOnTop = 12201;

    bool init() override;
    ~ModelLayer() override;

    virtual bool unInit();
    virtual _ModelLayerSprite clickSpriteForLayer(const engine::Point& point);
    void IntoDealNetCommand() override;
    void LeaveNetCommand() override;
    virtual void loadMotherSprite(const char* name, const char* ext);
    virtual void reLoadMotherSp(const char* name, const char* ext);
    virtual void setMiddlePos(bool flag);
    virtual void addSceneSkipSprite(const _ModelLayerSprite& entry, int z);
    virtual void initAddSprites();
    virtual void removeAllSprite();
    virtual void clickBeginAction(const engine::Point&) {}
    virtual void clickMoveAction(const engine::Point&) {}
    virtual void clickEndAction(const engine::Point&) {}

    void ccTouchesBegan(engine::Set* touches, engine::Event* event) override;
    void ccTouchesMoved(engine::Set* touches, engine::Event* event) override;
    void ccTouchesEnded(engine::Set* touches, engine::Event* event) override;
    void ccTouchesCancelled(engine::Set*, engine::Event*) override {}
    void onExit() override;

    float getRealWidth() const;
    float getRealHeight() const;
    _ModelLayerSprite getCurSprite(unsigned index) const;
    // Boundaries included.
    bool CCDiamondContainsPoint(const engine::Rect& rect, const engine::Point& point) const;
    // The topmost sprite whose diamond holds a point of this layer's space.
    _ModelLayerSprite spriteAtLayerPoint(const engine::Point& point) const;

    engine::Sprite* getMother() const { return mother_; }
    const std::vector<_ModelLayerSprite>& getSprites() const { return sprites_; }
    void setScrollOffset(const engine::Point& p) { scrollOffset_ = p; }
    const engine::Point& getScrollOffset() const { return scrollOffset_; }
    bool isTouching() const { return touching_; }
    bool isMoved() const { return moved_; }

protected:
    engine::Sprite* mother_ = nullptr;
    engine::Point touchPoint_;
    engine::Size windowSize_;
    std::vector<_ModelLayerSprite> sprites_;
    _ModelLayerSprite current_;
    bool touching_ = false;
    bool moved_ = false;
    engine::Point scrollOffset_;
};
