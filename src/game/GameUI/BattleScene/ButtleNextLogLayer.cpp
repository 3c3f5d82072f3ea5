/*
 * Covers the change between stages with clouds, a pale flash and a looping streak, all set going
 * from init. Two timers on the layer itself drive the rest: a second batch of clouds at 0.5 s and
 * the end at 1.8 s. Without streak frames the flash is left out too, but both timers still run.
 */
#include "game/GameUI/BattleScene/ButtleNextLogLayer.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace {

constexpr const char* kStreak = "xian_";
constexpr short kStreakFrames = 5;

}  // namespace

std::vector<std::string> ButtleNextLogLayer::streakFiles() {
    // These arguments must match the ones init gives getAnimationArray_Tow, or the list names
    // other frames than those shown.
    return animationFiles_Tow(kStreak, kStreakFrames, 1);
}

bool ButtleNextLogLayer::init() {
    if (!LayerColor::initWithColor(ccColor4B{0, 0, 0, 0})) return false;
    initYun();
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create(this, sel(&ButtleNextLogLayer::initYun))));

    Array* frames = getAnimationArray_Tow(kStreak, kStreakFrames, 1);
    if (frames->count() > 0) {
        const Size win = Director::instance()->getWinSize();
        LayerColor* flash = LayerColor::create(ccColor4B{255, 255, 255, 255});
        flash->setOpacity(0);
        addChild(flash);
        // Up to 80 in 1 s, then down; about 16 is left at 1.8 s, when the delegate is told.
        flash->runAction(Sequence::create(FadeTo::create(1, 80), FadeTo::create(1, 0)));
        if (Sprite* streak = Sprite::createWithSpriteFrame(static_cast<SpriteFrame*>(frames->objectAtIndex(0)))) {
            streak->setScaleX(1.1f);
            streak->setPosition(win.width / 2, win.height / 2);
            addChild(streak);
            streak->runAction(RepeatForever::create(Animate::create(Animation::createWithFrames(frames, 0.2f))));
        }
    }
    frames->release();
    runAction(Sequence::create(DelayTime::create(1.8f), CallFunc::create(this, sel(&ButtleNextLogLayer::notifyOver))));
    return true;
}

void ButtleNextLogLayer::initYun() {
    battle::addClouds(this, 1, 0.5f);
}

void ButtleNextLogLayer::notifyOver() {
    // Drops what is still queued on the layer; the delegate call comes last, so nothing here is
    // touched after it.
    stopAllActions();
    if (delegate_) delegate_->notifyButtleNextLogLayerOver(this);
}
