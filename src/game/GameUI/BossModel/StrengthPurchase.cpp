/*
 * Asks the price of strength, lets the player confirm it and then buys. ask() and buy() note the
 * operation in outstanding_, which hear() needs to tell the two 1774 answers apart: the first
 * opens the alert, whose sure button calls buy(), and the second stores the new strength and calls
 * strengthChanged_. alert_ is retained while held, and dropAlert() or pressClose() releases it.
 */
#include "game/GameUI/BossModel/StrengthPurchase.h"

#include <utility>

#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

StrengthPurchase::StrengthPurchase(engine::Node* window, std::function<void()> strengthChanged)
    : gate_(window), strengthChanged_(std::move(strengthChanged)) {}

StrengthPurchase::~StrengthPurchase() { dropAlert(); }

void StrengthPurchase::dropAlert() {
    if (!alert_) return;
    // The alert may outlive this object, so it must not keep a pointer to it.
    alert_->setDelegate(nullptr);
    alert_->release();
    alert_ = nullptr;
}

void StrengthPurchase::send(int16_t op) {
    outstanding_ = op;
    gate_.send([op] { GameAction::Instance()->Action1774(op); });
}

void StrengthPurchase::ask() { send(kAsk); }
void StrengthPurchase::buy() { send(kBuy); }

bool StrengthPurchase::hear(ByteArray* reply) {
    if (!reply || reply->cmd != kReply || outstanding_ == 0) return false;
    if (gate_.hear(reply) != ReplyGate::kOwnAnswer) return false;
    const int16_t op = outstanding_;
    outstanding_ = 0;
    ReplyReader r(reply);
    ReplyResult head = r.result();
    const int32_t strength = r.i32();
    head = finishResult(head.code, std::move(head.message), r.cut());
    // A refusal or an answer without text changes neither alert nor strength.
    if (!head.ok() || head.message.empty()) {
        if (!head.message.empty()) window_parts::toast(head.message);
        return true;
    }
    if (op == kAsk) {
        CCAlertLayer* alert = CCAlertLayer::create();
        if (!alert) return true;
        // Dropped only after the new alert exists, so a failed create keeps the old one.
        dropAlert();
        alert_ = alert;
        alert_->retain();
        alert_->setDelegate(this);
        alert_->loadAlertLayer(head.message, "BUTTON_SURE", "BUTTON_CANCEL", nullptr, true);
        return true;
    }
    MainCityData::instance()->challengePoints = strength;
    if (strengthChanged_) strengthChanged_();
    return true;
}

void StrengthPurchase::pressSure(CCAlertLayer*) { buy(); }

void StrengthPurchase::pressClose(CCAlertLayer* alert) {
    if (!alert || alert != alert_) return;
    alert_ = nullptr;
    alert->release();
}
