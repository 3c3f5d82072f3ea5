#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Node.h"

class CCModalLayer;

// A modal layer over the whole window, shown at once, under a black layer of
// the given opacity; the scene owns it. Null without a running scene.
CCModalLayer* showDimmedModalLayer(uint8_t opacity);

// The least form of a feature popup: a 260 x 200 panel in its own modal
// layer with a title, a line of text and a close button. A popup that
// pauses the city stops the city poll while it is open.
class StandInPopup : public engine::Node {
public:
    static constexpr float kWidth = 260;
    static constexpr float kHeight = 200;
    static constexpr int kTagClose = 1;
    static constexpr int kTagTitle = 2;
    static constexpr int kTagText = 3;

    // The close button's handler.
    virtual void closeCallBack(engine::Object* sender);
    CCModalLayer* getModalLayer() const { return modal_; }

protected:
    // Puts the popup on the running scene; false without one.
    bool initPopup(const char* titleKey, const std::string& text, bool pausesCity);

private:
    CCModalLayer* modal_ = nullptr;  // owned by the scene
    bool pausesCity_ = false;
};
