/*
 * Declares a button that is drawn by state and clicked by touch, and the interface through which
 * another object follows its touches. Pictures and titles are given through the per-state setters,
 * while the touch handlers change the state and report to the target and the delegate. Both of
 * these are kept as plain pointers without a retain, so whoever sets them must clear them or see
 * that they outlive the button.
 */
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Selector.h"
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

class CCButton;

// Watches the raw touch phases of a button.
class CCButtonDelegate {
public:
    virtual ~CCButtonDelegate() = default;
    virtual void CCButtonTouchBegan(CCButton*) {}
    virtual void CCButtonTouchMoved(CCButton*) {}
    virtual void CCButtonTouchEnded(CCButton*) {}
};

// Push button with an image, an optional background and an optional title
// per state (1 normal, 8 pressed, 4 disabled). A release inside calls the
// target's selector and posts "BUTTON_CLICK"; a press less than 222 ms after
// the previous accepted one is claimed and ignored.
class CCButton : public engine::Node, public engine::TouchDelegate {
public:
    static constexpr unsigned kStateNormal = 1;
    static constexpr unsigned kStatePressed = 8;
    static constexpr unsigned kStateDisabled = 4;
    // Children are found by these tags, so no other child of the button may use them.
    static constexpr int kTagBackground = 1000001;
    static constexpr int kTagImage = 1000002;
    static constexpr int kTagTitle = 1000003;
    // A caption is added from outside under this tag; the button does not make it.
    static constexpr int kTagCaption = 2;
    static constexpr double kRepeatGuardMs = 222;

    // The priority comes last here, but before the font name in initWithFile.
    static CCButton* buttonWithFiles(engine::Object* target, engine::ObjectSelector selector, const char* normalImage,
                                     const char* pressedImage, const char* disabledImage, const char* fontName,
                                     float fontSize, bool shadowTitles, int priority);
    CCButton();
    ~CCButton() override;

    virtual bool initWithFile(engine::Object* target, engine::ObjectSelector selector, const char* normalImage,
                              const char* pressedImage, const char* disabledImage, int priority,
                              const char* fontName, float fontSize, bool shadowTitles);

    // In toggle mode touches leave the state alone, and the selector has to set it.
    virtual bool getIsToggle() const { return isToggle_; }
    virtual void setIsToggle(bool v) { isToggle_ = v; }
    virtual CCButtonDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(CCButtonDelegate* d) { delegate_ = d; }
    virtual int getButtonTagVal() const { return buttonTagVal_; }
    virtual void setButtonTagVal(int v) { buttonTagVal_ = v; }
    virtual engine::Object* getTarget() const { return target_; }
    virtual void setTarget(engine::Object* t) { target_ = t; }
    virtual engine::ObjectSelector getSelector() const { return selector_; }
    virtual void setSelector(engine::ObjectSelector s) { selector_ = s; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    virtual void touchDelegateRetain() { retain(); }
    virtual void touchDelegateRelease() { release(); }

    void setRotation(float degrees) override;
    void onEnter() override;
    void onExit() override;

    void setImageForState(engine::Node* node, unsigned state);
    void setBackgroundImageForState(engine::Node* node, unsigned state);
    // Null when nothing is stored for the state; the button keeps its own reference.
    engine::Node* imageForState(unsigned state) const;
    engine::Node* backgroundImageForState(unsigned state) const;

    // Takes one of the three state constants; they are separate keys, not flags to combine.
    void setState(unsigned state);
    unsigned getState() const { return state_; }
    void setDisable(bool disabled);
    bool isDisabled() const { return disabled_; }

    void setTitleForState(const char* text, unsigned state);
    // Points into the stored title, so copy it before setting another title for that state.
    const char* titleForState(unsigned state) const;
    void setTitleColorForState(const engine::ccColor3B& colour, unsigned state);
    // Black when no colour was set for the state.
    engine::ccColor3B titleColorForState(unsigned state) const;
    void setTitleScale(float scale);

    // The fixed caption label (tag 2), when there is one.
    void setString(const char* text);
    void setColor(const engine::ccColor3B& colour);
    void setStringSize(float size);

    // The current image child (tag 1000002) only.
    void setButtomFlipX(bool flip);
    void setButtonOpacity(uint8_t opacity);
    void setButtonColor(const engine::ccColor3B& colour);

    // True from an accepted press until it slides out, ends or is cancelled.
    bool getIsTouched() const { return touched_; }
    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;

    // Auto-repeat: first repeat 1.0 s after the press, then every 0.2 s.
    void setAutoRepeat(bool on) { autoRepeat_ = on; }
    void startScheduleContinueClick();
    void stopScheduleContinueClick();
    void checkClickContinue(float dt);

private:
    void replaceChildWithTag(int tag, engine::Node* node, int z);
    engine::Node* titleLabel();
    void applyTitleColour(engine::Node* label, const engine::ccColor3B& colour);
    void click();

    bool touched_ = false;
    engine::Point touchBegin_;
    // Touch priority, handed to the dispatcher each time the button enters.
    int priority_ = 0;
    // Follows setState: true in the disabled state, false in the others.
    bool disabled_ = false;
    // Monotonic microseconds of the last accepted press; 0 before the first.
    int64_t lastPressMicros_ = 0;
    unsigned state_ = kStateNormal;
    std::string fontName_;
    float fontSize_ = 0;
    bool shadowTitles_ = false;
    // Nodes and titles by state; each dictionary is retained by the constructor and released by
    // the destructor.
    engine::Dictionary* backgrounds_;
    engine::Dictionary* images_;
    engine::Dictionary* titles_;
    std::map<unsigned, engine::ccColor3B> titleColours_;
    // Seconds counted towards the next step of the repeat.
    float repeatClock_ = 0;
    // The interval has to pass after this delay too, so the first repeat comes at 0.8 + 0.2 = 1.0
    // s.
    float repeatDelay_ = 0.8f;
    float repeatInterval_ = 0.2f;
    bool autoRepeat_ = false;
    // Set once the delay has passed; repeatScheduled_ says that the tick is running, which begins
    // earlier, at the press.
    bool repeating_ = false;
    bool repeatScheduled_ = false;
    bool isToggle_ = false;
    CCButtonDelegate* delegate_ = nullptr;
    int buttonTagVal_ = 0;
    engine::Object* target_ = nullptr;
    engine::ObjectSelector selector_ = nullptr;
};
