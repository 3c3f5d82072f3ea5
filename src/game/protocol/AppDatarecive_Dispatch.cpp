// The dispatcher object: the pump's schedule, data replies, error replies and
// transport failures, and the way back to the login scene.
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/CCLocalizedString.h"
#include "framework/SoundController.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "net/NetService.h"

using namespace engine;

namespace {

// Set by instance() and cleared by freeInstance(), which also gives up the reference taken at
// creation.
AppDatarecive* gDispatcher = nullptr;

// These numbers do double duty: they are the codes at the end of an error text and the tags of the
// alerts opened for them. The button handlers use the tag to tell which alert was pressed, so the
// values must differ from each other and from kTagTimeOutAlert.
constexpr int kCodeLogout = 10;
constexpr int kCodeRecharge = 11;
constexpr int kCodeShop = 12;
constexpr int kModuleRecharge = 90;
constexpr int kModuleShop = 1;

// Callers pass nullptr for each button they do not want. The tag and delegate are set before the
// alert is loaded, and if no alert can be created nothing is shown.
void openAlert(AppDatarecive* delegate, int tag, const std::string& text, const char* sure,
               const char* cancel, const char* mid) {
    CCAlertLayer* alert = CCAlertLayer::create();
    if (!alert) return;
    alert->setDelegate(delegate);
    alert->setTag(tag);
    // An alert without text would have no buttons and never close.
    alert->loadAlertLayer(text.empty() ? std::string(" ") : text, sure, cancel, mid, true);
}

}  // namespace

// The pointer is stored before init() runs, so a nested call during setup gets this same object
// instead of creating a second one.
AppDatarecive* AppDatarecive::instance() {
    if (!gDispatcher) {
        gDispatcher = new AppDatarecive();
        gDispatcher->init();
        gDispatcher->IntoDealNetCommand();
    }
    return gDispatcher;
}

// The global is cleared first, so a repeated call finds nothing to do. Command handling, the guide
// lookup and the pump are all detached before the reference is released, as they would otherwise
// still lead to this object.
void AppDatarecive::freeInstance() {
    AppDatarecive* dispatcher = gDispatcher;
    if (!dispatcher) return;
    gDispatcher = nullptr;
    dispatcher->LeaveNetCommand();
    setGuide(nullptr);
    Director::instance()->getScheduler()->unscheduleSelector(sel(&AppDatarecive::NetHandLoop), dispatcher);
    dispatcher->release();
}

// The guide is registered as a lookup and not as a pointer, because the overlay can be freed and
// created again while the dispatcher lives on.
bool AppDatarecive::init() {
    if (!Node::init()) return false;
    Director::instance()->getScheduler()->scheduleSelector(sel(&AppDatarecive::NetHandLoop), this,
                                                           kPumpInterval, false);
    // The guide ids of 1005 and 1071 go to the tutorial overlay.
    setGuide([]() -> GuideHandOff* { return NewbieGuideLayer::instance(); });
    // Player-triggered requests show the waiting overlay.
    GameAction::setOverlayHook([] {
        if (ActionLoadLayer* overlay = ActionLoadLayer::instance()) overlay->showAction();
    });
    return true;
}

void AppDatarecive::NetHandLoop(float dt) {
    NetService::Instance()->handleLoop(dt);
}

void AppDatarecive::IntoDealNetCommand() {
    CmdHandleDelegate::IntoDealNetCommand();
}
void AppDatarecive::LeaveNetCommand() {
    CmdHandleDelegate::LeaveNetCommand();
}

// The waiting overlay is removed before the reply is read, and also when the message is null.
void AppDatarecive::cmdHandle(ByteArray* msg) {
    ActionLoadLayer::freeInstance();
    if (msg) readReply(msg->cmd, msg);
}

// Type 2 of cmd 2 is ignored and leaves the waiting overlay up. Type 1 of cmd 1 is the timeout.
// Any other cmd of 1 or more just removes the overlay, and a cmd below 1 carries an error text.
void AppDatarecive::notifyResponseState(ByteArray* msg) {
    if (!msg) return;
    if (msg->cmd == 2 && msg->type == 2) return;
    if (msg->cmd == 1 && msg->type == 1) {
        ActionLoadLayer::freeInstance();
        NewbieGuideLayer::freeInstance();
        // The first label belongs to pressSure, which goes back to the login scene, and the second
        // to pressCancel, which calls revisitAction.
        openAlert(this, kTagTimeOutAlert, CCLocalizedString("INTERNET_TIME_OUT"), "HEAVY_LOGIN",
                  "RECONNECTION", nullptr);
        return;
    }
    ActionLoadLayer::freeInstance();
    if (msg->cmd >= 1) return;

    // A text ending in "#11" gives code 11 and opens the recharge alert. Letters after the "#"
    // parse as 0 and end in the default toast.
    const ErrorText error = splitErrorText(msg->read_wstring());
    switch (error.code) {
        case kCodeLogout:
            openAlert(this, kCodeLogout, error.message, nullptr, nullptr, "BUTTON_SURE");
            break;
        case kCodeRecharge:
            openAlert(this, kCodeRecharge, error.message, "VOUCHER", "BUTTON_CANCEL", nullptr);
            break;
        case kCodeShop:
            openAlert(this, kCodeShop, error.message, "BUTTON_SURE", "BUTTON_CANCEL", nullptr);
            break;
        default:
            window_parts::toast(error.message);
            // A toast returns here and keeps the tutorial overlay, while the alert cases break and
            // have it removed below.
            return;
    }
    NewbieGuideLayer::freeInstance();
}

void AppDatarecive::pressSure(CCAlertLayer* alert) {
    if (!alert) return;
    switch (alert->getTag()) {
        case kTagTimeOutAlert:
            loginOutGame();
            break;
        case kCodeRecharge:
            // The open tab layer is freed before the module is opened; the other way round, the
            // call could hit a layer that the module has just put up.
            TabModelLayer::freeInstance();
            MainCityScene::openModelByModelId(kModuleRecharge);
            break;
        case kCodeShop:
            TabModelLayer::freeInstance();
            MainCityScene::openModelByModelId(kModuleShop);
            break;
        default:
            break;
    }
}

// The logout alert has just the middle button, so its tag is handled here and not in pressSure.
void AppDatarecive::pressMid(CCAlertLayer* alert) {
    if (alert && alert->getTag() == kCodeLogout) loginOutGame();
}

void AppDatarecive::pressCancel(CCAlertLayer* alert) {
    if (alert && alert->getTag() == kTagTimeOutAlert) GameAction::Instance()->revisitAction();
}

// The session is reset before the login scene is created, so that scene never starts on the old
// session.
void AppDatarecive::loginOutGame() {
    SoundController::Instance()->playBgSound("city.mp3", true);
    SceneControl::freeInstance();
    NetService::Instance()->resetSession();
    if (Scene* login = LoginScene::scene()) Director::instance()->replaceScene(login);
}
