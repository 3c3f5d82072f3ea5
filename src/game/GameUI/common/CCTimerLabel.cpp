/*
 * Runs a countdown label and the request that buys the rest of it off. A start fills the timer
 * object, draws once and registers the timer, whose callback is that same draw, so a count below
 * one ends the label from whichever draw sees it. The speed-up can take two requests: the first
 * asks for the price, the answer may open an alert, and confirming sends the second with the ids
 * the answer brought. Timer and alert are each held by a reference of the label's own.
 */
#include "game/GameUI/common/CCTimerLabel.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "framework/TimerManager.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr ccColor3B kRecordRed{255, 0, 0};
constexpr ccColor3B kRecordBlue{53, 63, 193};
constexpr Size kSpeedButtonSize{35, 20};
constexpr int kSpeedButtonPriority = -128;

}  // namespace

CCTimerLabel* CCTimerLabel::initTimerLabel(int timerId) {
    return createWithInit(new CCTimerLabel(timerId), [](CCTimerLabel* l) { return l->init(); });
}

CCTimerLabel::CCTimerLabel(int timerId) : timerId_(timerId) {}

CCTimerLabel::~CCTimerLabel() {
    if (timer_) {
        TimerManager::Instance()->removeTimer(timer_->id, this);
        timer_->release();
    }
    // The alert may outlive the label: it must not call back into it.
    if (confirmAlert_) {
        confirmAlert_->setDelegate(nullptr);
        confirmAlert_->release();
    }
}

void CCTimerLabel::onExit() {
    if (isActive()) LeaveNetCommand();
    Node::onExit();
}

void CCTimerLabel::startTimer(int seconds) {
    if (seconds == 0) return;
    ColdInfo record;
    record.seconds = seconds;
    // The record carries nothing but the seconds, and with false the stored coldInfo_ stays as it
    // was. A negative count gets this far too, is drawn as zero and ends in the first draw.
    startTimer(record, false);
}

void CCTimerLabel::startTimer(const ColdInfo& record, bool useRecord) {
    RetainGuard<CCTimerLabel> keep(this);  // the first draw may end the label
    if (useRecord) {
        coldInfo_ = record;
        if (useRecordColour_) labelColour_ = record.colorFlag ? kRecordRed : kRecordBlue;
    } else if (useRecordColour_) {
        labelColour_ = kColorBlack;
    }
    // The count must be set before the draw, which reads it through getTime, and the colour must
    // be settled by then too, since the draw hands labelColour_ to the rich-text label.
    setTimeStruct(record);
    setLbString();
    // A countdown that is over already has ended in the draw.
    if (getTime() >= 1) TimerManager::Instance()->addTimer(timer_);
}

void CCTimerLabel::setTimeStruct(const ColdInfo& record) {
    if (!timer_) {
        timer_ = TimerStruct::CCTimerStruct(timerId_, record.seconds, this, sel(&CCTimerLabel::setLbString), nullptr,
                                            true);
        timer_->retain();
    } else {
        timer_->count = record.seconds;
        timer_->id = timerId_;
    }
}

void CCTimerLabel::stopTimer() { TimerManager::Instance()->removeTimer(timerId_, this); }

int CCTimerLabel::getTime() const { return timer_ ? timer_->count : 0; }

void CCTimerLabel::setUseColor(const ccColor3B& colour) {
    labelColour_ = colour;
    useRecordColour_ = false;
}

void CCTimerLabel::setLabelColor(const ccColor3B& colour) {
    if (isStroke_) {
        if (shadowLabel_) shadowLabel_->setTextColor(colour);
        return;
    }
    if (!richLabel_) return;
    // Kept for the next redraws of the rich-text label too.
    labelColour_ = colour;
    richLabel_->setStringColor(colour);
    const std::string text = richLabel_->getUrlString();
    richLabel_->reSetChildPosition(richLabel_->setUrlString(text));
}

void CCTimerLabel::setCanClick(bool v) {
    canClick_ = v;
    if (speedButton_) speedButton_->setDisable(v);
}

std::string CCTimerLabel::getShownString() const {
    if (isStroke_) return shadowLabel_ ? shadowLabel_->getString() : std::string();
    return richLabel_ ? richLabel_->getUrlString() : std::string();
}

void CCTimerLabel::setLbString(Node*, void*) {
    // Kept apart from s: at exactly 86400 seconds with days shown, s drops to 0 while a whole day
    // is left, and the end test must not see that.
    const int remaining = getTime();
    int s = remaining < 0 ? 0 : remaining;
    int days = 0;
    std::string dayText;
    if (needDay_) {
        // With days, 90061 seconds give 1 day and 3661 left, shown as 01:01:01 after the day text.
        // Without days the hours run on to 25:01:01, and without hours 5400 seconds read 90:00.
        days = s / kSecondsPerDay;
        dayText = strFormatChecked(CCLocalizedString("DAYS"), days);
        s -= days * kSecondsPerDay;
    }
    const std::string time = needHour_ ? strFormat("%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60)
                                       : strFormat("%02d:%02d", s / 60, s % 60);
    const std::string text = needDay_ && days >= 1 ? dayText + time : time;

    if (isStroke_) {
        if (!shadowLabel_) {
            // Font, stroke and text colour are read only here, at the first draw. Later draws
            // change the text alone, so a setter called afterwards does not reach this label.
            shadowLabel_ = CCLabelExtShadow::create(text.c_str(), fontName_.c_str(), static_cast<float>(fontSize_));
            shadowLabel_->setStrokeColor(strokeColor_);
            shadowLabel_->setTextColor(textColor_);
            shadowLabel_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
            addChild(shadowLabel_);
        } else {
            shadowLabel_->setString(text);
        }
    } else if (!richLabel_) {
        richLabel_ = CCLabelExtHTML::create(text, fontName_, fontSize_, labelColour_);
        richLabel_->setAnchorPoint(Point(0, 0));
        richLabel_->setPosition(0, 0);
        addChild(richLabel_);
    } else {
        richLabel_->setStringColor(labelColour_);
        richLabel_->reSetChildPosition(richLabel_->setUrlString(text));
    }
    // At least as large as its text (and the speed-up button), so that an
    // anchor places the text.
    if (!isStroke_ && richLabel_) {
        const Size t = richLabel_->getContentSize();
        const Size c = getContentSize();
        // The size only grows here. A text 60 wide next to the button needs 60 + 35 = 95, and a
        // shorter text later leaves the 95 in place.
        const float w = t.width + (speedButton_ ? kSpeedButtonSize.width : 0);
        if (w > c.width || t.height > c.height) setContentSize(Size(std::max(w, c.width), std::max(t.height, c.height)));
    }

    // The whole count, not the part left after the days.
    if (remaining < 1) end();
}

void CCTimerLabel::end() {
    // Out of the manager before anything else, so that the countdown is over while the delegate
    // works, and also when the label stays because it has none.
    TimerManager::Instance()->removeTimer(timerId_, this);
    if (!delegate_) return;
    RetainGuard<CCTimerLabel> keep(this);  // the delegate may remove the label
    delegate_->timerEnd(this);
    if (confirmAlert_) confirmAlert_->closeAlertLayer();
    removeFromParentAndCleanup(true);
}

void CCTimerLabel::setNeedClockSpAndBtn(bool v) {
    Node* text = isStroke_ ? static_cast<Node*>(shadowLabel_) : static_cast<Node*>(richLabel_);
    // The button is placed against the text, so the label must have been drawn once before this
    // call. False changes nothing, and a second call adds no second button.
    if (!v || !text || speedButton_) return;
    CCButton* button = getButton(this, sel(&CCTimerLabel::addspeedEvnet), FIT_STR("main_2001_12", "png").c_str(),
                                 nullptr, nullptr, nullptr, nullptr, kSpeedButtonPriority, "STLiti", 16, false);
    if (!button) return;
    button->setContentSize(kSpeedButtonSize);
    // The rich-text label sits on its lower left corner, the stroked one is
    // centred on its position.
    const Size ts = text->getContentSize();
    // A rich-text label at x 0 that is 50 wide ends at 50 and puts the button at 67.5; a stroked
    // one of that width at x 25 gives the same.
    const float right = isStroke_ ? text->getPosition().x + ts.width / 2 : text->getPosition().x + ts.width;
    const float middle = isStroke_ ? text->getPosition().y : text->getPosition().y + ts.height / 2;
    button->setPosition(right + kSpeedButtonSize.width / 2, middle);
    button->setDisable(canClick_);
    addChild(button, kZSpeedButton);
    speedButton_ = button;
    setContentSize(Size(getContentSize().width + kSpeedButtonSize.width, getContentSize().height));
}

void CCTimerLabel::addspeedEvnet(Object*) {
    if (!delegate_) return;
    IntoDealNetCommand();
    sendSpeedUp(1);
}

void CCTimerLabel::sendSpeedUp(uint8_t opType) {
    gate_.send([&] {
        GameAction::Instance()->Action1017(opType, coldInfo_.coldType, coldInfo_.coldListId,
                                           coldInfo_.bossColdType, coldInfo_.noviceFlag);
    });
}

void CCTimerLabel::cmdHandle(ByteArray* msg) {
    // Another label's speed-up is answered with the same id: only its own.
    if (gate_.hear(msg) != ReplyGate::kOwnAnswer || msg->cmd != kReplySpeedUp) return;
    RetainGuard<CCTimerLabel> keep(this);  // the delegate may remove the label
    const ReplyResult result = readResult(msg);
    if (result.ok()) {
        // The ids replace the stored ones, so the confirmed second request carries what the answer
        // named. The seconds go into the record only; the running count in timer_ is not changed.
        coldInfo_.coldType = msg->read_uchar();
        coldInfo_.coldListId = msg->read_uchar();
        coldInfo_.seconds = msg->read_int();
        coldInfo_.colorFlag = msg->read_uchar();
        const int32_t price = msg->read_int();
        const uint8_t confirm = msg->read_uchar();
        msg->read_uchar();
        if (confirm == 1) {
            if (confirmAlert_) confirmAlert_->closeAlertLayer();
            const std::string currency = CCLocalizedString("FLOWER_PRICE");
            CCAlertLayer* alert = CCAlertLayer::create();
            alert->loadAlertLayer(strFormatChecked(CCLocalizedString("CLEAR_TIME_INFO"), price, currency),
                                  "BUTTON_SURE", "BUTTON_BACK", nullptr, true);
            alert->setDelegate(this);
            alert->retain();
            confirmAlert_ = alert;
            return;
        }
        if (delegate_) {
            delegate_->addSpeed(this);
            removeFromParentAndCleanup(true);
        }
    }
    window_parts::toast(result.message);
}

void CCTimerLabel::pressSure(CCAlertLayer*) { sendSpeedUp(2); }

void CCTimerLabel::pressClose(CCAlertLayer* alert) {
    // A report from an alert that is no longer the current one must not release the current one.
    // Clearing the pointer below keeps the destructor from releasing it a second time.
    if (alert != confirmAlert_) return;
    confirmAlert_->release();
    confirmAlert_ = nullptr;
}
