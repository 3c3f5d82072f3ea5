/*
 * Builds a full-screen layer from one chapter record and drives it with timed engine actions until
 * it removes itself. show() first clears an earlier plot from the running scene; build() then
 * draws the new one and schedules faded() for the end of the fade-in. faded() queues the stay, the
 * fade-out and end(). A touch during the fade-in stops the scheduled faded() by its tag and sets
 * its own shorter timer instead.
 */
#include "game/GameUI/ForceListModel/ChapterPlot.h"

#include "CCKit/CCKitTouch.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsForceData.h"

using namespace engine;
namespace wp = window_parts;

namespace {
constexpr ccColor3B kCaption{245, 229, 169};
// Marks the timer that leads to faded(), so a touch can stop that one action on the layer.
constexpr int kTagAfterFade = 1;
}  // namespace

ChapterPlot* ChapterPlot::show(int16_t forceId) {
    Scene* scene = Director::instance()->getRunningScene();
    if (!scene || !RmsForceData::instance()->getRmsForceInfoById(forceId)) return nullptr;
    scene->removeChildByTag(kTag, true);
    ChapterPlot* plot = createWithInit(new ChapterPlot(), [forceId](ChapterPlot* p) { return p->build(forceId); });
    if (plot) scene->addChild(plot, kTag, kTag);
    return plot;
}

bool ChapterPlot::build(int16_t forceId) {
    if (!Layer::init()) return false;
    const RmsForceInfo* c = RmsForceData::instance()->getRmsForceInfoById(forceId);
    if (!c) return false;
    setTouchEnabled(true);
    const Size win = Director::instance()->getWinSize();
    if (LayerColor* shade = LayerColor::create(ccColor4B{0, 0, 0, 200})) addChild(shade, 0);
    const float w = win.width - 40;
    wp::addBox(this, "j3302", Size(w, 40), {Point(win.width / 2, win.height - 40), {0.5f, 0.5f}, 1});
    wp::addShadowLabel(this, c->name, "STLiti", 20, kCaption, wp::kBlack,
                       {Point(win.width / 2, win.height - 40), {0.5f, 0.5f}, 2});
    if (LayerColor* dark = LayerColor::create(ccColor4B{0, 0, 0, 255}, 300, 110)) {
        dark->setPosition(win.width / 2 - 150, win.height / 2 - 10);
        addChild(dark, 1);
        wp::addBox(dark, c->text3.c_str(), Size(296, 106), {Point(150, 55), {0.5f, 0.5f}, 1});
    }
    wp::addBox(this, "j3302", Size(w, 90), {Point(win.width / 2, 70), {0.5f, 0.5f}, 1});
    text_ = wp::addLabel(this, c->text4, "STLiti", 18, wp::kWhite, {Point(win.width / 2, 70), {0.5f, 0.5f}, 2},
                         w - 30, gl::TextHAlign::Center);
    if (text_) {
        text_->setOpacity(0);
        text_->runAction(FadeIn::create(kFadeIn));
    }
    // The timer runs on the layer and lasts as long as the label's fade. Untouched, the show takes
    // 0.7 + 2.0 + 1.0 = 3.7 seconds.
    Action* after = Sequence::create(DelayTime::create(kFadeIn), CallFunc::create([this] { faded(); }));
    after->setTag(kTagAfterFade);
    runAction(after);
    return true;
}

void ChapterPlot::faded() {
    skippable_ = true;
    if (text_)
        text_->runAction(Sequence::create(DelayTime::create(kStay), FadeOut::create(kFadeOut),
                                          CallFunc::create([this] { end(); })));
}

void ChapterPlot::end() {
    // Both a touch and a timer can arrive here, so the flag lets the first one through. It is set
    // before the removal, which may free the layer.
    if (ending_) return;
    ending_ = true;
    removeFromParentAndCleanup(true);
}

bool ChapterPlot::ccTouchBegan(Touch*, Event*) {
    if (!isVisibleUpToRoot(this) || ending_) return true;
    if (skippable_) {
        end();
        return true;
    }
    // Still fading in: the words whole, and the show ends a second later.
    stopActionByTag(kTagAfterFade);
    skippable_ = true;
    if (text_) {
        // A fade still running would overwrite the full opacity on its next step.
        text_->stopAllActions();
        text_->setOpacity(255);
    }
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { end(); })));
    return true;
}

void ChapterPlot::registerWithTouchDispatcher() {
    // Targeted and swallowing: as ccTouchBegan() returns true in every case, touches do not reach
    // the layers below.
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void ChapterPlot::onExit() {
    Director::instance()->getTouchDispatcher()->removeDelegate(this);
    Layer::onExit();
}
