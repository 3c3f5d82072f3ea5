#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

class CCAlertLayer;

// The answer to an alert: the pressed button, then pressClose after any
// button.
class CCAlertDelegate {
public:
    virtual void pressSure(CCAlertLayer*) {}
    virtual void pressCancel(CCAlertLayer*) {}
    virtual void pressMid(CCAlertLayer*) {}
    virtual void pressClose(CCAlertLayer*) {}

protected:
    ~CCAlertDelegate() = default;
};

// The game's message box on the running scene (z-order and tag 600000) over
// the picture "23101": an optional title (the text before "#$#"), a wrapped
// body and up to three captioned buttons, sure left, middle centre, cancel
// right, or a top-right close button when no caption is given. It removes
// itself after any button. While visible it claims every touch at priority
// -129; its own buttons (also -129, registered later) come first.
class CCAlertLayer : public engine::Node, public engine::TouchDelegate {
public:
    ENGINE_CREATE_FUNC(CCAlertLayer)
    static constexpr int kTagInScene = 600000;
    static constexpr int kZInScene = 600000;
    static constexpr int kTouchPriority = -129;

    bool init() override;
    virtual CCAlertDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(CCAlertDelegate* d) { delegate_ = d; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

    void initCCAlert();
    // Keys are localisation keys or null (no such button).
    void loadAlertLayer(const std::string& text, const char* sureKey, const char* cancelKey,
                        const char* midKey, bool splitTitle);
    void loadAlertLayer(const std::string& text, const char* midKey, bool splitTitle);

    void sureCallBack(engine::Object* sender);
    void midCallBack(engine::Object* sender);
    void cancelCallBack(engine::Object* sender);
    void closeCallBack(engine::Object* sender);
    void closeAlertLayer();

    const engine::Size& getAlertSize() const { return size_; }

private:
    engine::Size size_;
    CCAlertDelegate* delegate_ = nullptr;
};
