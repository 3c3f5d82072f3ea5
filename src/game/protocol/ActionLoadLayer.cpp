/*
 * Blocks touches while a request is pending, then shows an animation and at last a time-out alert.
 * showAction starts a chain of one-shot timers: startAction after 1.5 s, which arms actionTimeOut
 * for 14.5 s later; actionOver cancels both and lets touches through. The current overlay is held
 * by gOverlay and by its scene, and an open alert adds a third reference, so an overlay can live
 * on after freeInstance has given it up.
 */
#include "game/protocol/ActionLoadLayer.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/GameResManager.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"

using namespace engine;

namespace {
// Owns the reference that came from new; freeInstance gives it back.
ActionLoadLayer* gOverlay = nullptr;
}

ActionLoadLayer* ActionLoadLayer::instance() {
    if (!gOverlay) {
        auto* overlay = new ActionLoadLayer();
        // After a failed init gOverlay stays null, so the next call tries again.
        if (!overlay->init()) {
            overlay->release();
            return nullptr;
        }
        gOverlay = overlay;
        if (Scene* scene = Director::instance()->getRunningScene()) scene->addChild(overlay, kZInScene);
    }
    return gOverlay;
}

ActionLoadLayer* ActionLoadLayer::current() {
    return gOverlay;
}

void ActionLoadLayer::freeInstance() {
    ActionLoadLayer* overlay = gOverlay;
    if (!overlay) return;
    // Cleared before the removal below, because that removal runs onExit, which would otherwise
    // enter freeInstance again and release twice.
    gOverlay = nullptr;
    overlay->actionOver();
    // An ended overlay leaves its scene at once unless its alert is open
    // (then it goes when the alert closes or the scene exits).
    if (!overlay->keptForAlert_ && overlay->isRunning() && overlay->getParent())
        overlay->removeFromParentAndCleanup(true);
    overlay->release();
}

bool ActionLoadLayer::init() {
    if (!Layer::init()) return false;
    player_ = nullptr;
    alert_ = nullptr;
    swallow_ = true;
    setTouchEnabled(true);
    const Size win = Director::instance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    return true;
}

void ActionLoadLayer::onExit() {
    // forgetAlert and freeInstance can drop the last references, so this guard keeps the object
    // alive to the end of the method.
    RetainGuard<ActionLoadLayer> keep(this);
    Layer::onExit();
    forgetAlert();
    if (gOverlay == this) freeInstance();
}

void ActionLoadLayer::forgetAlert() {
    if (alert_) {
        // The alert can outlive this overlay, so its pointer back is cleared, unless another
        // delegate has taken the place.
        if (alert_->getDelegate() == this) alert_->setDelegate(nullptr);
        alert_->release();
        alert_ = nullptr;
    }
    if (keptForAlert_) {
        // The flag goes first, because the release may destroy the object that holds it.
        keptForAlert_ = false;
        release();
    }
}

void ActionLoadLayer::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ActionLoadLayer::ccTouchBegan(Touch*, Event*) {
    // Claiming the touch keeps it from delegates of later priority, since the layer registers as a
    // swallowing one.
    return swallow_;
}

void ActionLoadLayer::showAction() {
    // Ends an earlier wait, so a second request starts its times from zero. It also clears
    // swallow_, which is why that is set again afterwards.
    actionOver();
    swallow_ = true;
    scheduleOnce(sel(&ActionLoadLayer::startAction), kAnimationDelay);
}

void ActionLoadLayer::startAction(float) {
    unschedule(sel(&ActionLoadLayer::startAction));
    if (!player_) {
        const std::string path = FileUtils::shared().fullPathForFilename(kAnimationFile);
        GameResManager* res = GameResManager::Instance();
        CCBinData* data = res->getCCBinData(path);
        // Loaded only when the resource manager does not already have it.
        if (!data) data = res->addCCBinData(path.c_str());
        if (data) {
            player_ = CCMPlayer::CCMPlayerWithConfigure(data, {FIT_STR("loading_1", "png")}, this, true);
            if (player_) {
                player_->setPosition(0, 0);
                player_->setAnimation(0);
                player_->startAnimation();
                player_->setUpdateElapsed(0.1f);
                player_->setLoopOffset(1);
                addChild(player_);
            }
        }
    }
    // Armed with or without the animation, so a request never waits forever.
    scheduleOnce(sel(&ActionLoadLayer::actionTimeOut), kTimeOutDelay);
}

void ActionLoadLayer::actionTimeOut(float) {
    RetainGuard<ActionLoadLayer> keep(this);
    actionOver();
    // One alert at a time: an open one is kept and no second is made.
    if (alert_) return;
    if (!NewbieGuideLayer::instance()->getGuideIsEnd()) NewbieGuideLayer::freeInstance();
    CCAlertLayer* alert = CCAlertLayer::create();
    // Returns before any reference is taken, so there is nothing to undo.
    if (!alert || !alert->getParent()) return;
    alert->setDelegate(this);
    alert->loadAlertLayer(CCLocalizedString("INTERNET_TIME_OUT"), "HEAVY_LOGIN", "RECONNECTION", nullptr,
                          true);
    alert_ = alert;
    alert_->retain();
    keptForAlert_ = true;
    // Matched by the release in forgetAlert, which keptForAlert_ limits to one.
    retain();
}

void ActionLoadLayer::actionOver() {
    swallow_ = false;
    if (player_) {
        player_->removeFromParentAndCleanup(true);
        // The overlay takes no reference of its own to the player, so the pointer must not be kept
        // after the removal.
        player_ = nullptr;
    }
    unschedule(sel(&ActionLoadLayer::startAction));
    unschedule(sel(&ActionLoadLayer::actionTimeOut));
}

void ActionLoadLayer::pressSure(CCAlertLayer*) {
    AppDatarecive::loginOutGame();
}

void ActionLoadLayer::pressCancel(CCAlertLayer*) {
    GameAction::Instance()->revisitAction();
}

void ActionLoadLayer::pressClose(CCAlertLayer*) {
    RetainGuard<ActionLoadLayer> keep(this);
    forgetAlert();
    // If freeInstance ran while the alert was open, it left this overlay in the scene, and it is
    // removed here. An overlay that is still current stays for the next request.
    if (gOverlay != this && getParent()) removeFromParentAndCleanup(true);
}
