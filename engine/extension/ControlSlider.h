#pragma once
#include <string>

#include "engine/extension/Control.h"

namespace engine {

class Sprite;

// A value between a minimum and a maximum, shown as a track, the progress
// part of it up to the value and a thumb at the value. A touch that begins
// on it moves the thumb to the touch and drags it; every change of the
// value sends kControlEventValueChanged. Disabled or not touch enabled, it
// takes no touches.
//
// The content size is the track's size at first; the value maps to x from
// 0 to the content width, the progress picture is cut to the same part of
// its own width.
class ControlSlider : public Control {
public:
    // Null when a picture cannot be loaded.
    static ControlSlider* create(const std::string& trackFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* track, Sprite* progress, Sprite* thumb);
    ~ControlSlider() override;
    virtual bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);

    // Clamped to the range.
    void setValue(float value);
    float getValue() const { return value_; }
    // A minimum above the maximum raises the maximum to it, and the other
    // way round; the value is clamped again.
    void setMinimumValue(float minimum);
    float getMinimumValue() const { return minimum_; }
    void setMaximumValue(float maximum);
    float getMaximumValue() const { return maximum_; }

    // Places the track in the middle and the thumb and progress at the value.
    void setContentSize(const Size& size) override;
    void setEnabled(bool enabled) override;

    Sprite* getBackgroundSprite() const { return track_; }
    Sprite* getProgressSprite() const { return progress_; }
    Sprite* getThumbSprite() const { return thumb_; }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    // Part of the range the value is at, 0 to 1 (0 for an empty range).
    float fraction() const;
    // The value a touch at x (node space) stands for.
    float valueForX(float x) const;

protected:
    // The content rectangle widened by the thumb, so that its edges can be
    // grabbed.
    bool isTouchOnSlider(Touch* touch) const;
    void layoutValue();
    void setRange(float minimum, float maximum);
    void endDrag();

    Sprite* track_ = nullptr;
    Sprite* progress_ = nullptr;
    Sprite* thumb_ = nullptr;
    Rect progressRect_;  // the progress picture's whole rect
    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool dragging_ = false;
};

}  // namespace engine
