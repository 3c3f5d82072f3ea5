#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/ColdInfo.h"
#include "net/CmdHandleDelegate.h"

class ByteArray;
class CCButton;
class CCLabelExtHTML;
class CCLabelExtShadow;
class CCTimerLabel;
class TimerStruct;

// The end of a countdown and a bought-off cooldown.
class CCTimerLabelDelegate {
public:
    virtual void timerEnd(CCTimerLabel*) {}
    virtual void addSpeed(CCTimerLabel*) {}

protected:
    ~CCTimerLabelDelegate() = default;
};

// A countdown shown as text ("1 d 01:01:01", "02:15:07" or "60:00"), redrawn
// every second by the timer manager. It can buy its cooldown off with the
// speed-up request 1017, asking the player to confirm the price first. With
// a delegate it removes itself from its parent when the countdown ends or
// the speed-up succeeded; without one it stays, showing zero.
class CCTimerLabel : public engine::Node, public CmdHandleDelegate, public CCAlertDelegate {
public:
    static constexpr int kReplySpeedUp = 1017;
    static constexpr int kZSpeedButton = 2;

    // Autoreleased; "Arial" 12, white text, black stroke, hours shown, days
    // not.
    static CCTimerLabel* initTimerLabel(int timerId);
    ~CCTimerLabel() override;

    virtual CCTimerLabelDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(CCTimerLabelDelegate* d) { delegate_ = d; }
    virtual bool getIsStroke() const { return isStroke_; }
    // Draw with a stroked label instead of a rich-text one.
    virtual void setIsStroke(bool v) { isStroke_ = v; }
    virtual std::string getFontName() const { return fontName_; }
    virtual void setFontName(const std::string& name) { fontName_ = name; }
    virtual int getFontSize() const { return fontSize_; }
    virtual void setFontSize(int size) { fontSize_ = size; }
    virtual engine::ccColor3B getStrokeColor() const { return strokeColor_; }
    virtual void setStrokeColor(const engine::ccColor3B& c) { strokeColor_ = c; }
    virtual engine::ccColor3B getTextColor() const { return textColor_; }
    virtual void setTextColor(const engine::ccColor3B& c) { textColor_ = c; }
    // Reply 1017 to a speed-up this label asked for; other replies are
    // ignored.
    void cmdHandle(ByteArray* msg) override;
    // The price is confirmed: the speed-up again, to be done.
    void pressSure(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;

    // A plain countdown of seconds; 0 does nothing.
    void startTimer(int seconds);
    // A cooldown countdown; with useRecord the label keeps the record for
    // its speed-up and shows it red (colour flag set) or blue.
    void startTimer(const ColdInfo& record, bool useRecord);
    // Creates the timer or sets its count.
    void setTimeStruct(const ColdInfo& record);
    void stopTimer();
    // Seconds left; 0 before the first start.
    int getTime() const;

    void setNeedDay(bool v) { needDay_ = v; }
    void setNeedHour(bool v) { needHour_ = v; }
    // A fixed colour for the rich-text label instead of the record's.
    void setUseColor(const engine::ccColor3B& colour);
    // Recolours the shown text.
    void setLabelColor(const engine::ccColor3B& colour);
    // Stored and passed to the speed-up button's disabled state.
    void setCanClick(bool v);
    // Adds the speed-up button to the right of the text once there is one.
    void setNeedClockSpAndBtn(bool v);
    // The speed-up (only with a delegate): asks for the price of the kept
    // cooldown.
    void addspeedEvnet(engine::Object* sender);

    // Draws the remaining time; the timer's callback. At zero the timer
    // stops and, with a delegate, the label ends.
    void setLbString(engine::Node* node = nullptr, void* count = nullptr);

    void onExit() override;

    const ColdInfo& getColdInfo() const { return coldInfo_; }
    engine::ccColor3B getLabelColour() const { return labelColour_; }
    // The shown text (empty before the first draw).
    std::string getShownString() const;
    CCLabelExtHTML* getRichLabel() const { return richLabel_; }
    CCLabelExtShadow* getShadowLabel() const { return shadowLabel_; }
    CCButton* getSpeedButton() const { return speedButton_; }
    CCAlertLayer* getConfirmAlert() const { return confirmAlert_; }

private:
    explicit CCTimerLabel(int timerId);
    void sendSpeedUp(uint8_t opType);
    void end();

    CCTimerLabelDelegate* delegate_ = nullptr;
    engine::ccColor3B strokeColor_ = engine::kColorBlack;
    engine::ccColor3B textColor_ = engine::kColorWhite;
    bool isStroke_ = false;
    std::string fontName_ = "Arial";
    int fontSize_ = 12;
    CCLabelExtHTML* richLabel_ = nullptr;
    CCLabelExtShadow* shadowLabel_ = nullptr;
    int timerId_ = 0;
    bool canClick_ = false;
    bool needHour_ = true;
    bool needDay_ = false;
    bool useRecordColour_ = true;
    CCButton* speedButton_ = nullptr;
    TimerStruct* timer_ = nullptr;  // retained
    ColdInfo coldInfo_;
    engine::ccColor3B labelColour_ = engine::kColorBlack;
    CCAlertLayer* confirmAlert_ = nullptr;  // retained while open
    ReplyGate gate_{this};
};
