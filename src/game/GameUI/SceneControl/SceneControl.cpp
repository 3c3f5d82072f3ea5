/*
 * Keeps one scene alive and swaps battles in and out of it. changeLayer is the entry: it enters a
 * battle, leaves it or closes it together with the alerts, then runs the registered resume
 * callback. Entering records the visibility of the scene's children in savedVisibility_, and
 * leaving applies and releases that record. The city and the menu bar are exceptions, since the
 * tutorial step decides whether they come back.
 */
#include "game/GameUI/SceneControl/SceneControl.h"

#include "engine/base/Array.h"
#include "engine/core/Scene.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/OneOnBattleScene/OneOnBattleScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace {
SceneControl* gControl = nullptr;

// The tutorial steps after which a battle returns to the city itself.
constexpr short kCityGuides[][2] = {{220, 0}, {150, 0}, {190, 0}};
}  // namespace

SceneControl* SceneControl::instance() {
    if (!gControl) {
        gControl = new SceneControl();
        gControl->init();
    }
    return gControl;
}

// May give null, unlike instance(), so callers can ask during teardown without bringing the
// controller back.
SceneControl* SceneControl::current() {
    return gControl;
}

void SceneControl::freeInstance() {
    TabModelLayer::freeInstance();
    NewbieGuideLayer::freeInstance();
    StaticData::freeInstance();
    SceneControl* control = gControl;
    // Cleared before the release, so code run by the destructor finds no controller through
    // current().
    gControl = nullptr;
    if (control) control->release();
}

bool SceneControl::init() {
    if (!Layer::init()) return false;
    scene_ = Scene::create();
    return scene_ != nullptr;
}

SceneControl::~SceneControl() {
    // The saved children and the resume target each carry a reference taken here, so both must be
    // given back.
    dropSavedVisibility();
    safeRelease(resumeTarget_);
}

void SceneControl::setTargetOfChangedScene(Object* target) {
    if (target == resumeTarget_) return;
    // The new target is retained before the old one is released, as letting go of the old one
    // could otherwise free the new one too.
    if (target) target->retain();
    safeRelease(resumeTarget_);
    resumeTarget_ = target;
}

// Despite the name, true shows every child and false hides them.
void SceneControl::hiddenLayer(bool visible) {
    if (!scene_) return;
    for (Node* child : each<Node>(scene_->getChildren())) child->setVisible(visible);
}

void SceneControl::changeLayer(int type) {
    // Keeps the controller alive to the end of the call, even if the resume callback frees the
    // instance.
    RetainGuard<SceneControl> keep(this);
    switch (type) {
        case 1:
        case 3:
            // A battle is already on: nothing changes and the resume waits.
            if (scene_ && scene_->getChildByTag(kTagBattleLayer)) return;
            enterBattle(type == 3);
            break;
        case 2:
            leaveBattle();
            break;
        case 4:
            closeBattleAndAlert();
            break;
        // An unknown type changes no layer but still runs the resume callback.
        default:
            break;
    }
    runResume();
}

void SceneControl::enterBattle(bool team) {
    if (!scene_) return;
    // Hidden before the snapshot below, so both are recorded as invisible.
    if (Node* city = scene_->getChildByTag(kTagCityView)) city->setVisible(false);
    if (Node* bar = scene_->getChildByTag(kTagMenuBar)) bar->setVisible(false);
    // Releases what an earlier snapshot still holds, so its references are not lost.
    dropSavedVisibility();
    for (Node* child : each<Node>(scene_->getChildren())) {
        // Held so that the pointer stays valid if the child is removed during the battle.
        child->retain();
        savedVisibility_.emplace_back(child, child->isVisible());
    }
    // Runs before the battle starts, so the layer the battle adds is not hidden with the rest.
    hiddenLayer(false);
    if (team)
        OneOnBattleScene::scene();
    else
        BattleScene::scene();
}

void SceneControl::leaveBattle() {
    if (!scene_) return;
    if (Node* battle = scene_->getChildByTag(kTagBattleLayer)) battle->removeFromParentAndCleanup(true);
    // Every child gets back what it had before the battle; children added
    // since are shown.
    hiddenLayer(true);
    // A child that left the scene meanwhile is skipped; its reference is dropped below all the
    // same.
    for (auto& [child, visible] : savedVisibility_)
        if (child->getParent() == scene_) child->setVisible(visible);
    dropSavedVisibility();

    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    bool toCity = false;
    for (const auto& step : kCityGuides) {
        // The first matching step wins: its guide is removed and the search ends, so one battle
        // finishes at most one step.
        if (guide->checkGuideIndex(step[0], step[1])) {
            guide->removeCurGuide();
            toCity = true;
            break;
        }
    }
    StaticData::instance()->cityShown = toCity ? 1 : 0;
    // Comes after the restore and overrides it for the city; the menu bar follows the same flag
    // below.
    if (Node* city = scene_->getChildByTag(kTagCityView)) {
        city->setVisible(toCity);
    }
    if (toCity) MainCityScene::sendAction1006();
    if (Node* bar = scene_->getChildByTag(kTagMenuBar)) bar->setVisible(toCity);
}

void SceneControl::closeBattleAndAlert() {
    if (!scene_) return;
    if (Node* battle = scene_->getChildByTag(kTagBattleLayer)) battle->removeFromParentAndCleanup(true);
    // The snapshot is released without being applied.
    dropSavedVisibility();
    // Owners re-tag their alerts, so every alert on the scene is closed.
    std::vector<CCAlertLayer*> alerts;
    // Gathered first, because closing an alert may change the list of children being walked.
    for (Node* child : each<Node>(scene_->getChildren()))
        if (auto* alert = dynamic_cast<CCAlertLayer*>(child)) alerts.push_back(alert);
    for (CCAlertLayer* alert : alerts) {
        RetainGuard<CCAlertLayer> hold(alert);
        // Closing one alert can take another with it; the guard keeps the object valid and the
        // parent test skips those already gone.
        if (alert->getParent() == scene_) alert->closeAlertLayer();
    }
}

void SceneControl::runResume() {
    // Both halves must be registered; with one missing, nothing is called and the other stays in
    // place.
    if (!resumeTarget_ || !resumeSelector_) return;
    Object* target = resumeTarget_;
    ObjectSelector selector = resumeSelector_;
    // Cleared before the call, so the callback can register the next one without it being wiped
    // afterwards.
    resumeTarget_ = nullptr;
    resumeSelector_ = nullptr;
    // Only this controller still holds it: its owner is gone.
    if (target->retainCount() > 1) (target->*selector)(this);
    // Gives back the reference taken by setTargetOfChangedScene, whether or not the callback ran.
    target->release();
}

void SceneControl::dropSavedVisibility() {
    for (auto& entry : savedVisibility_) entry.first->release();
    savedVisibility_.clear();
}
