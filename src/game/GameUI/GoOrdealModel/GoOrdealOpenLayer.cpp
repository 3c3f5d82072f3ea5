/*
 * Plays a short box animation over a dark mask and then tells its delegate once. init builds the
 * sequence, whose last action calls opened; that notifies the delegate and closes the layer.
 */
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayer.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayerDelegate.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/PictureFrames.h"

using namespace engine;

GoOrdealOpenLayer* GoOrdealOpenLayer::create(GoOrdealOpenLayerDelegate* delegate) {
    auto* layer = new GoOrdealOpenLayer();
    layer->delegate_ = delegate;
    if (layer->init()) return layer;  // the scene's, autoreleased
    layer->release();
    return nullptr;
}

bool GoOrdealOpenLayer::init() {
    if (!MaskLayer::init(ccColor4B{0, 0, 0, 156})) return false;
    const Size win = Director::instance()->getWinSize();
    box_ = picture("601002002");
    Array* frames = getAnimationArray_Tow("6010020", 2, 2);
    Animate* open = frames ? animateFrames(frames, kFrameDelay) : nullptr;
    // The frame array comes with a reference of its own, given back once the animation has been
    // built.
    if (frames) frames->release();
    FiniteTimeAction* done = CallFunc::create(this, sel(&GoOrdealOpenLayer::opened));
    if (box_ && open) {
        box_->setScale(1.2f);
        box_->setPosition(win.width / 2, win.height / 2);
        addChild(box_, 1);
        box_->runAction(Sequence::create(open, done));
    } else {
        // Without the box's pictures the board still hears of the opening.
        if (box_) {
            box_->setScale(1.2f);
            box_->setPosition(win.width / 2, win.height / 2);
            addChild(box_, 1);
        }
        // Two delays of 0.5 make 1 second, as long as the two frames would take, so the delegate
        // is told at the same moment.
        runAction(Sequence::create(DelayTime::create(2 * kFrameDelay), done));
    }
    return true;
}

void GoOrdealOpenLayer::opened() {
    // The delegate may drop this layer during its call, so the guard holds it until close has run.
    // Clearing delegate_ beforehand keeps the notice from being sent twice.
    RetainGuard<GoOrdealOpenLayer> keep(this);
    if (GoOrdealOpenLayerDelegate* d = delegate_) {
        delegate_ = nullptr;
        d->NotifyDisPlayerOver(this);
    }
    close();
}
