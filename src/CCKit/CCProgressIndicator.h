#pragma once
#include "engine/base/Selector.h"
#include "engine/core/Node.h"

class CCButton;
class CCStretchBox;

// A tappable progress bar: a stretch box at ratio x width inside a frame
// that is the face of a button with a title.
class CCProgressIndicator : public engine::Node {
public:
    static CCProgressIndicator* progressIndicator(engine::Object* target, engine::ObjectSelector selector,
                                                  const char* barFile, const char* frameFile, float width,
                                                  const char* text, float ratio);
    ~CCProgressIndicator() override;
    virtual bool initWithFile(engine::Object* target, engine::ObjectSelector selector, const char* barFile,
                              const char* frameFile, float width, const char* text, float ratio);
    void setRatio(float ratio);
    void setText(const char* text);
    CCButton* getButton() const { return button_; }
    void setButton(CCButton* b);
    CCStretchBox* getBar() const { return bar_; }

private:
    CCStretchBox* bar_ = nullptr;
    float fullWidth_ = 0;
    CCButton* button_ = nullptr;
};
