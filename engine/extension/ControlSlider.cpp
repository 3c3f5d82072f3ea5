/*
 * Maps a value in a range to the place of a thumb and the cut of a progress picture, and maps
 * touches back to values. The touch methods turn x into a value and hand it to setValue, which
 * clamps, lays out and sends the event; layoutValue goes the other way through fraction. A drag
 * lasts from a claimed touch until it ends, is cancelled or the slider is disabled.
 */
#include "engine/extension/ControlSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Touch.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// The thumb while it is dragged.
constexpr ccColor3B kThumbPressed{200, 200, 200};
}  // namespace

ControlSlider* ControlSlider::create(const std::string& trackFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    return create(Sprite::create(trackFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!track || !progress || !thumb) return nullptr;
    return createWithInit(new ControlSlider(),
                          [&](ControlSlider* s) { return s->initWithSprites(track, progress, thumb); });
}

ControlSlider::~ControlSlider() = default;

bool ControlSlider::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!track || !progress || !thumb || !Control::init()) return false;
    track_ = track;
    progress_ = progress;
    thumb_ = thumb;
    // Kept before the first layout, because layoutValue works out each cut from the whole rect;
    // starting from the current one would shrink it further each time.
    progressRect_ = progress->getTextureRect();
    progress_->setAnchorPoint(Point(0, 0.5f));
    addChild(track_, 0);
    addChild(progress_, 1);
    addChild(thumb_, 2);
    setContentSize(track->getContentSize());
    return true;
}

void ControlSlider::setContentSize(const Size& size) {
    Control::setContentSize(size);
    // Until the sprites are stored there is nothing to place, so only the size is kept.
    if (!track_) return;
    track_->setPosition(size.width / 2, size.height / 2);
    layoutValue();
}

float ControlSlider::fraction() const {
    // An empty range would divide by zero. In a range of 20 to 40, the value 25 gives 0.25.
    return maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0.0f;
}

float ControlSlider::valueForX(float x) const {
    const float w = contentSize_.width;
    // A touch beyond an end gives that end's value: with width 200 and range 0 to 10, x 50 gives
    // 2.5 and x 230 gives 10.
    const float f = w > 0 ? std::clamp(x / w, 0.0f, 1.0f) : 0.0f;
    return minimum_ + f * (maximum_ - minimum_);
}

void ControlSlider::layoutValue() {
    if (!thumb_) return;
    const float f = fraction();
    const float h = contentSize_.height;
    thumb_->setPosition(f * contentSize_.width, h / 2);
    progress_->setPosition(0, h / 2);
    Rect part = progressRect_;
    part.size.width = progressRect_.size.width * f;
    progress_->setTextureRect(part);
}

void ControlSlider::setValue(float value) {
    // NaN passes through clamp and equals nothing, so it would be stored and sent as a change.
    if (std::isnan(value)) return;
    const float v = std::clamp(value, minimum_, maximum_);
    if (v == value_) return;
    value_ = v;
    layoutValue();
    // Sent last, so that a target reads the new value and sees it laid out.
    sendActionsForControlEvents(kControlEventValueChanged);
}

void ControlSlider::setMinimumValue(float minimum) {
    // In a range of 0 to 1, a minimum of 5 gives 5 to 5, so clamp never gets its bounds the wrong
    // way round.
    if (!std::isnan(minimum)) setRange(minimum, std::max(maximum_, minimum));
}

void ControlSlider::setMaximumValue(float maximum) {
    if (!std::isnan(maximum)) setRange(std::min(minimum_, maximum), maximum);
}

void ControlSlider::setRange(float minimum, float maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    setValue(value_);
    // Needed even when setValue found the value unchanged, as it sits elsewhere in the new range:
    // 5 is half of 0 to 10 but a quarter of 0 to 20.
    layoutValue();
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (!enabled) endDrag();
}

void ControlSlider::endDrag() {
    dragging_ = false;
    thumb_->setColor(kColorWhite);
}

bool ControlSlider::isTouchOnSlider(Touch* touch) const {
    const Point p = convertTouchToNodeSpace(touch);
    const Size thumb = thumb_->getContentSize();
    const float h = std::max(contentSize_.height, thumb.height);
    // A 30 by 30 thumb on a 200 by 10 slider gives x from -15 to 215 and y from -10 to 20: half a
    // thumb past each end, and the taller height centred on the track.
    const Rect area(-thumb.width / 2, (contentSize_.height - h) / 2, contentSize_.width + thumb.width, h);
    return area.containsPoint(p);
}

bool ControlSlider::ccTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouches() || !isTouchOnSlider(touch)) return false;
    dragging_ = true;
    thumb_->setColor(kThumbPressed);
    setValue(valueForX(convertTouchToNodeSpace(touch).x));
    return true;
}

void ControlSlider::ccTouchMoved(Touch* touch, Event*) {
    // Disabling in the middle of a drag leaves the touch claimed, so its later moves must not
    // change the value.
    if (!dragging_) return;
    setValue(valueForX(convertTouchToNodeSpace(touch).x));
}

void ControlSlider::ccTouchEnded(Touch* touch, Event*) {
    if (!dragging_) return;
    setValue(valueForX(convertTouchToNodeSpace(touch).x));
    endDrag();
}

void ControlSlider::ccTouchCancelled(Touch*, Event*) { endDrag(); }

}  // namespace engine
