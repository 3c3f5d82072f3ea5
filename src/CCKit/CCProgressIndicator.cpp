/*
 * Shows progress by resizing a bar to a share of a fixed full width, and makes it tappable by
 * using the frame around it as the normal face of a button. initWithFile() builds the bar, the
 * button and the frame; after that setRatio() and setText() change the bar and the title in place.
 * The button is retained by this node, while the bar is a plain pointer to a child of the frame.
 */
#include "CCKit/CCProgressIndicator.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCStretchBox.h"

using namespace engine;

CCProgressIndicator* CCProgressIndicator::progressIndicator(Object* target, ObjectSelector selector,
                                                            const char* barFile, const char* frameFile, float width,
                                                            const char* text, float ratio) {
    return createWithInit(new CCProgressIndicator(), [&](CCProgressIndicator* p) {
        return p->initWithFile(target, selector, barFile, frameFile, width, text, ratio);
    });
}

CCProgressIndicator::~CCProgressIndicator() { safeRelease(button_); }

void CCProgressIndicator::setButton(CCButton* b) {
    // Retaining before releasing keeps the button alive when the same one is set again.
    if (b) b->retain();
    safeRelease(button_);
    button_ = b;
}

bool CCProgressIndicator::initWithFile(Object* target, ObjectSelector selector, const char* barFile,
                                       const char* frameFile, float width, const char* text, float ratio) {
    if (!barFile || width < 0) return false;
    fullWidth_ = width;
    // A ratio of 0.25 with a width of 200 gives a bar 50 wide.
    bar_ = CCStretchBox::stretchBoxWithFile(barFile, ratio * width);
    if (!bar_) return false;
    // The anchor on the left edge keeps that edge in place, so the bar grows to the right.
    bar_->setAnchorPoint(Point(0, 0.5f));
    const float barHeight = bar_->getContentSize().height;
    setButton(CCButton::buttonWithFiles(target, selector, nullptr, nullptr, nullptr, "Arial", 12, true, -128));
    if (!button_) return false;
    button_->setPosition(width / 2, barHeight / 2);
    addChild(button_);
    Node* frame = frameFile ? CCStretchBox::stretchBoxWithFile(frameFile, width) : nullptr;
    // Without a frame image an empty node of the full width stands in, so the button still has a
    // face and the bar a parent.
    if (!frame) {
        frame = Node::create();
        frame->setContentSize(Size(width, barHeight));
    }
    // The frame may be taller than the bar, so its own height is used for centring.
    bar_->setPosition(0, frame->getContentSize().height / 2);
    frame->addChild(bar_);
    button_->setBackgroundImageForState(frame, CCButton::kStateNormal);
    button_->setTitleColorForState({0, 0, 0}, CCButton::kStateNormal);
    setText(text);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Size(width, barHeight));
    return true;
}

void CCProgressIndicator::setRatio(float ratio) {
    // The share is taken of the full width, not the present one, so repeated calls do not add up.
    if (bar_) bar_->resizeToWidth(ratio * fullWidth_);
}

void CCProgressIndicator::setText(const char* text) {
    if (text && button_) button_->setTitleForState(text, CCButton::kStateNormal);
}
