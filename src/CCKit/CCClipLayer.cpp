/*
 * Wraps the drawing of a node's children in a pushed and popped clip rectangle. The layer clips to
 * its scaled world rectangle and the plain node to its unscaled size. A hidden one returns before
 * pushing anything, so the two calls stay paired.
 */
#include "CCKit/CCClipLayer.h"

#include <cmath>

#include "CCKit/CCKitTouch.h"
#include "engine/core/Director.h"
#include "engine/render/Clipping.h"

using namespace engine;

CCClipLayer* CCClipLayer::CCClipLayerWithFrame(const Rect& rect) {
    return createWithInit(new CCClipLayer(), [&](CCClipLayer* l) { return l->initWithFrame(rect); });
}

CCClipLayer::~CCClipLayer() { removeAllChildren(); }

bool CCClipLayer::initWithFrame(const Rect& rect) {
    if (!Layer::init()) return false;
    setTouchEnabled(false);
    setContentSize(rect.size);
    setPosition(rect.origin);
    return true;
}

void CCClipLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
}

// With touchDispatch_ set the layer refuses the touch instead of claiming it.
bool CCClipLayer::ccTouchBegan(Touch*, Event*) { return isVisibleUpToRoot(this) && !touchDispatch_; }

void CCClipLayer::visit() {
    if (!isVisible()) return;
    if (!clipsToBounds_) {
        Layer::visit();
        return;
    }
    // Every ancestor's scale, mirrored ones included (worldRectOfNode
    // normalises them).
    const Rect world = worldRectOfNode(this);
    // Whole points: a width of 100.7 clips at 100.
    pushClipRect(Rect(world.origin.x, world.origin.y, std::floor(world.size.width), std::floor(world.size.height)));
    Layer::visit();
    popClipRect();
}

void CCNodeClipExt::visit() {
    if (!isVisible()) return;
    pushClipRect(scissorRectOf(this));
    Node::visit();
    popClipRect();
}
